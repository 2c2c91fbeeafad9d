// The sort order: kept in memory and in the settings file, turned into the
// list query's order, and chosen by the user through the sort dialog.
#include "main/list/ctrlLista.h"

#include "main/list/basLista.h"
#include "main/list/frmListaOrdenar.h"
#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/options.h"
#include "platform/dao/querydef.h"
#include "platform/ui/buttoncaptions.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/strings.h"
#include "platform/win/profile.h"

#include <QCoreApplication>

namespace {

QString lugar(const char* procedimiento) {
    return QStringLiteral("en ctrlLista.") + QLatin1String(procedimiento) + u'.';
}

}  // namespace

// The refusal is shown to the user here, in a message box, so callers need only return when this
// gives false.
bool ctrlLista::booFicheroINIIndicado() {
    if (!booVacio(m_ficheroINI)) return true;
    ui::msgBox(QStringLiteral("Debe indicar primero el Fichero INI del programa."), ui::Icon::Exclamation,
               ui::Buttons::OK, QStringLiteral("CtrlLista"));
    return false;
}

// An exception is turned into an empty string, so a caller cannot tell a failed read from an entry
// that is present but blank. The 255 bounds the length of the value that can come back.
QString ctrlLista::INI_strLeerString(const QString& p_fichero, const QString& p_seccion, const QString& p_entrada,
                                     const QString& p_defecto) {
    try {
        return win::getPrivateProfileString(p_seccion, p_entrada, p_defecto, 255, p_fichero);
    } catch (...) {
        return QString();
    }
}

// Gives 1 when the entry was written and 0 when the write was refused or threw. Orden does not
// look at the result, so an order that could not be saved still holds in memory.
qint16 ctrlLista::INI_intEscribirString(const QString& p_fichero, const QString& p_seccion, const QString& p_entrada,
                                        const QString& p_valor) {
    try {
        return win::WritePrivateProfileString(p_seccion, p_entrada, p_valor, p_fichero) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// The saved order wins over the one in memory: m_orden is returned only when the count reads "0",
// which is also the default for a missing entry. An order read from the file is not stored in
// m_orden. The result is null without a settings file, or when the reading step fails, so callers
// have to test it.
vb::CollectionPtr ctrlLista::Orden() {
    if (!booFicheroINIIndicado()) return nullptr;
    QString numero = QStringLiteral("0");
    basLista::booPasoSilencioso(
        [&] { numero = INI_strLeerString(m_ficheroINI, strSeccionOrden(), QStringLiteral("NUMEROCAMPOS"), QStringLiteral("0")); });
    if (numero == u"0") return m_orden;
    vb::CollectionPtr leido;
    basLista::booPasoSilencioso([&] { leido = ObtenerColeccionINI(vb::CInt(vb::Val(numero))); });
    return leido;
}

// m_orden is set first, so the order is kept in memory even when it is not saved. NUMEROCAMPOS
// governs what is read back: after going from three keys to one, CAMPO_2 and CAMPO_3 stay in the
// file but are passed over because the count is 1.
void ctrlLista::Orden(const vb::CollectionPtr& p_colOrden) {
    m_orden = p_colOrden;
    if (!booFicheroINIIndicado() || !m_guardarOrden) return;
    const QString seccion = strSeccionOrden();
    if (!p_colOrden || p_colOrden->Count() == 0) {
        INI_intEscribirString(m_ficheroINI, seccion, QStringLiteral("NUMEROCAMPOS"), QStringLiteral("0"));
        return;
    }
    INI_intEscribirString(m_ficheroINI, seccion, QStringLiteral("NUMEROCAMPOS"), QString::number(p_colOrden->Count()));
    for (qsizetype i = 1; i <= p_colOrden->Count(); ++i) {
        basLista::booPasoSilencioso([&] {
            const vb::CollectionPtr entrada = p_colOrden->collection(i);
            INI_intEscribirString(m_ficheroINI, seccion, QStringLiteral("CAMPO_%1").arg(i), vb::CStr(entrada->Item(1)));
            INI_intEscribirString(m_ficheroINI, seccion, QStringLiteral("ORDEN_%1").arg(i), vb::CStr(entrada->Item(2)));
        });
    }
}

// An entry for this list under CONFIGURACIONLISTAS takes precedence: the order is then left alone
// and the result is false. Otherwise the caller's collection, or a new one if it is null, is
// handed on and becomes the list's order through Orden, which also saves it when m_guardarOrden is
// set.
bool ctrlLista::booEstablecerOrden(const QString& p_strCampo, const vb::CollectionPtr& p_colOrden,
                                   const QString& p_strTipoOrden) {
    if (!booFicheroINIIndicado()) return false;
    if (!booVacio(INI_strLeerString(m_ficheroINI, QStringLiteral("CONFIGURACIONLISTAS"), m_nombreLista, QString())))
        return false;
    const vb::CollectionPtr destino = p_colOrden ? p_colOrden : vb::Collection::create();
    if (!clsControlLista().booEstablecerOrden(p_strCampo, destino, p_strTipoOrden)) return false;
    Orden(destino);
    return true;
}

// Entries are numbered from 1 in the file. Those with a blank field name are skipped, so the
// result can hold fewer than n.
vb::CollectionPtr ctrlLista::ObtenerColeccionINI(qint16 n) {
    auto orden = vb::Collection::create();
    const QString seccion = strSeccionOrden();
    for (qint16 i = 1; i <= n; ++i) {
        basLista::booPaso(lugar("ObtenerColeccionINI"), [&] {
            const QString campo = INI_strLeerString(m_ficheroINI, seccion, QStringLiteral("CAMPO_%1").arg(i), QStringLiteral("0"));
            if (booVacio(campo)) return;
            auto entrada = vb::Collection::create();
            // The field must go in first and the direction second: Orden and Ordenar read them
            // back as Item(1) and Item(2), not by key.
            entrada->Add(campo, QStringLiteral("CAMPO"));
            QString tipo = INI_strLeerString(m_ficheroINI, seccion, QStringLiteral("ORDEN_%1").arg(i), QStringLiteral("0"));
            if (booVacio(tipo)) tipo = QStringLiteral("ASC");
            entrada->Add(tipo, QStringLiteral("TIPO_ORDEN"));
            orden->Add(entrada);
        });
    }
    return orden;
}

void ctrlLista::AbrirConsulta(const QString& sql) {
    if (!m_bdWrite) throw vb::Error(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
    // Set before the work and cleared only at the very end, so an exception on the way leaves it
    // true. Error 91 above is thrown before either flag changes.
    m_lecturaFallida = true;
    m_baseOcupada = false;
    try {
        auto consulta = m_bdWrite->CreateQueryDef(QString(), sql);
        auto rs = consulta->OpenRecordset(dao::dbOpenDynaset, dao::dbSeeChanges);
        m_rsLista = rs;
        m_sqlConsulta = sql;
        m_pagina = colObtenerRegistros(m_rsLista.get(), lngFilasPorPagina());
        consulta->Close();
    } catch (const vb::Error& e) {
        // Tells a database held by someone else from other errors; the error itself still goes on
        // to the caller.
        m_baseOcupada = e.number() == dao::jet::LockedByOther || e.number() == dao::jet::DatabaseInUse;
        throw;
    }
    m_lecturaFallida = false;
}

// Only entries whose field is a column of the list reach the query, each with
// "ASC" unless it says "DESC": a saved order is outside input, and one bad
// entry would otherwise leave the list empty with its sort button disabled.
bool ctrlLista::Ordenar(const vb::CollectionPtr& orden, bool recargar) {
    if (!orden) return false;
    PunteroEspera(true);
    QStringList claves;
    for (const QVariant& v : *orden) {
        basLista::booPaso(lugar("Ordenar"), [&] {
            const vb::CollectionPtr entrada = v.value<vb::CollectionPtr>();
            const QString campo = vb::Trim(vb::CStr(entrada->Item(1)));
            QString tipo = vb::UCase(vb::Trim(vb::CStr(entrada->Item(2))));
            if (tipo != u"DESC") tipo = QStringLiteral("ASC");
            for (qsizetype i = 1; i <= lngColumnas(); ++i) {
                // The column's own spelling goes into the query, not the saved text. For a column
                // FECHA, a saved " fecha " with "desc" becomes "FECHA DESC".
                if (columna(i).strOrigenDato().compare(campo, Qt::CaseInsensitive) == 0) {
                    claves << columna(i).strOrigenDato() + u' ' + tipo;
                    return;
                }
            }
        });
    }
    // With no usable key the recordset is left as it is, and the wait pointer must be taken back
    // on this exit too.
    if (claves.isEmpty()) {
        PunteroEspera(false);
        return false;
    }
    const QString condicion = booVacio(m_sqlWhere) ? m_sqlWhere : QStringLiteral(" where ") + m_sqlWhere;
    const QString sql = m_sqlSelect + condicion + QStringLiteral(" order by ") + claves.join(u',');
    // Without a reload the recordset already open stays in use and only its page is read again, so
    // the result is true from the start. With a reload it becomes true only once AbrirConsulta has
    // returned normally.
    bool abierta = !recargar;
    basLista::booPaso(lugar("Ordenar"), [&] {
        if (recargar) {
            AbrirConsulta(sql);
            abierta = true;
        } else {
            m_pagina = colObtenerRegistros(m_rsLista.get(), lngFilasPorPagina());
        }
    });
    PunteroEspera(false);
    return abierta;
}

// A column of width 0 counts as hidden and its label is left out. A column that raises a vb::Error
// is reported and passed over, and the remaining ones are still collected, with false as the
// result.
bool ctrlLista::booObtenerCamposVisibles(const vb::CollectionPtr& campos) {
    bool correcto = true;
    for (qsizetype i = 1; i <= lngColumnas(); ++i) {
        try {
            if (columna(i).lngAncho() > 0) campos->Add(columna(i).strEtiqueta());
        } catch (const vb::Error& e) {
            ui::msgBox(ui::currentExceptionText(), ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Obtener Campos Visibles"));
            correcto = false;
        }
    }
    return correcto;
}

void ctrlLista::cmdOrden_Click() {
    frmListaOrdenar dialogo(this);
    m_camposOrdenables = vb::Collection::create();
    // From here on Orden also writes to the settings file; the flag is not taken back if the
    // dialog is cancelled.
    m_guardarOrden = true;
    dialogo.intIdioma(m_baseTextos);
    dialogo.colDefinicion(m_definicion);
    dialogo.CamposOrdenables(m_camposOrdenables);
    vb::CollectionPtr orden;
    basLista::booPasoSilencioso([&] { orden = Orden(); });
    if (orden && orden->Count() > 0) {
        dialogo.Orden(orden);
        dialogo.booOrdenEstablecido(true);
    }
    // Must be done before Cargar, which offers only the fields whose labels it finds among the
    // sortable ones.
    basLista::booPasoSilencioso([&] { booObtenerCamposVisibles(m_camposOrdenables); });
    dialogo.Cargar();
    ui::execDialog(dialogo);
    if (!dialogo.booAceptar()) return;
    basLista::booPasoSilencioso([&] { Orden(dialogo.Orden()); });
    basLista::booPasoSilencioso([&] { m_rsLista->MoveFirst(); });
    // Held aside across the reload, then put back, so that the list can return to the record the
    // user had selected.
    const vb::CollectionPtr seleccionado = m_elementoSeleccionado;
    basLista::booPasoSilencioso([&] { CargarDatos(true, false); });
    m_elementoSeleccionado = seleccionado;
    basLista::booPasoSilencioso([&] { Posicionar(seleccionado); });
}
