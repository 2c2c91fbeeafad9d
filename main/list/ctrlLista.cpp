/*
 * Shows the records of a query as a paged list with one selected record. ConfigurarLista turns a
 * definitions table into columns, and CargarDatos opens the query, works out the pages and has
 * CargarElementos and RellenarLista read the page in view. RellenarElemento loads the selected
 * record and its two neighbours and announces them with ItemSelChange. These methods share the
 * cursor of m_rsLista, so a method that needs a certain record has to move there first. Record
 * numbers count from 1, while the record set's AbsolutePosition counts from 0. Most work is split
 * into guarded steps, so that one failure does not stop the steps after it.
 */
#include "main/list/ctrlLista.h"

#include "common/BFG_FIC.h"
#include "common/ControlesFormulario.h"
#include "common/MensajesPrograma.h"
#include "common/Twips.h"
#include "main/list/ImagenesLista.h"
#include "main/list/TextosLista.h"
#include "main/list/basLista.h"
#include "platform/dao/busywait.h"
#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/dao/options.h"
#include "platform/dao/querydef.h"
#include "platform/ui/buttoncaptions.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/dates.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/vb/strings.h"
#include "platform/vb/variant.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>

#include <optional>

namespace {

// The key under which a row carries its one-based record number, placed after the fields;
// lngBuscarClave looks rows up by it.
const QString kClave = QStringLiteral("K_CLAVE");

QString lugar(const char* procedimiento) {
    return QStringLiteral("en ctrlLista.") + QLatin1String(procedimiento) + u'.';
}

// A table name as the definitions query takes it: one plain name, nothing
// that could carry more SQL.
void comprobarNombreTabla(const QString& tabla) {
    // A table name cannot be bound as a query parameter the way the list's name is, so it is
    // checked before colLeerDefinicion joins it to the SQL. A name with a blank, a dot or a quote
    // is refused with the engine's error for a table that is not found.
    static const QRegularExpression plano(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plano.match(tabla).hasMatch()) throw dao::jetError(dao::jet::InputTableNotFound, tabla);
}

}  // namespace

ctrlLista::ctrlLista(QWidget* parent) : QWidget(parent) {
    // The child widgets come first, because the methods below use the list, labels and buttons
    // without testing that they exist.
    crearHijos();
    // What the control holds when it is created.
    basLista::booPaso(lugar("UserControl_Initialize"), [&] {
        m_idioma = QStringLiteral("CAS");
        m_sufijoIdioma = QStringLiteral("CAS");
        m_baseTextos = 0;
        m_ajustarAlto = true;
        m_terminado = false;
        m_claves = vb::Collection::create();
        m_elementoAnterior = vb::Collection::create();
        m_elementoSeleccionado = vb::Collection::create();
        m_elementoSiguiente = vb::Collection::create();
        m_deshabilitada = false;
        m_altoListaInicial = 0;
        m_controlesDependientes = vb::Collection::create();
        m_altoAjustado = 0;
        m_encuadreTerminado = true;
        m_cabeceraOculta = false;
        m_numPaginas = 0;
        m_filasPagina = 0;
        m_posicionesBotones = vb::Collection::create();
        ActualizarPosicionesBotones(true, 0);
    });
}

ctrlLista::~ctrlLista() {
    // The end of the control ends the list unless the window already did.
    if (!m_terminado) basLista::booPaso(lugar("UserControl_Terminate"), [&] { Terminar(); });
}

// --- definition ----------------------------------------------------------------

clsControlLista& ctrlLista::columna(qsizetype i) const {
    // The index counts from 1, as in the collection. The reference points at the object the
    // definition holds, so it must not be kept after Definicion is given another collection.
    if (!m_definicion) throw vb::Error(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
    return *m_definicion->Item(i).value<clsControlListaPtr>();
}

// Gives 0 before a definition is set, so loops over the columns then do nothing.
qsizetype ctrlLista::lngColumnas() const { return m_definicion ? m_definicion->Count() : 0; }

// Exactly "I" gives 0 and "D" gives 1; anything else, lower case and blank included, gives 2.
qint32 ctrlLista::lngAlinearColumna(const QString& alineacion) {
    if (alineacion == u"I") return 0;
    if (alineacion == u"D") return 1;
    return 2;
}

// Copies records into collections keyed by field name, each with its record number at the end. A
// limite of -1 takes them all. A null record set or one without rows gives an empty collection,
// while a failure gives nullptr, so callers must tell the two apart.
vb::CollectionPtr ctrlLista::colObtenerRegistros(dao::Recordset* rs, qint32 limite) {
    auto resultado = vb::Collection::create();
    if (!rs) return resultado;
    try {
        if (!(rs->Eof() && rs->Bof())) {
            // A DAO record set knows its full count only after reaching its last record; the count
            // is used below to reserve room.
            rs->MoveLast();
            rs->MoveFirst();
        }
        const dao::Fields campos = rs->Fields();
        QStringList nombres;
        for (int i = 0; i < campos.Count(); ++i) nombres.append(vb::lastingKey(campos[i].Name()));
        const long filas = rs->RecordCount();
        // Every row read in one walk, one read of the rows (see dao::Recordset::Walk).
        const dao::Recordset::Walk recorrido(*rs);
        if (filas > 0) resultado->reserve(limite == -1 ? filas : qMin<long>(limite, filas));
        // The first row is keyed field by field; the others are copies of a
        // model of its keys alone, their items put in their places.
        std::optional<vb::Collection> modelo;
        while ((limite == -1 || resultado->Count() < limite) && !rs->Eof()) {
            vb::CollectionPtr fila;
            if (!modelo) {
                fila = vb::Collection::create();
                fila->reserve(nombres.size() + 1);
                for (int i = 0; i < nombres.size(); ++i) fila->Add(rs->value(i), nombres[i]);
                fila->Add(QVariant(qint32(rs->AbsolutePosition() + 1)), kClave);
                modelo.emplace(*fila);
                // The values are blanked so that the model holds nothing of the first row but its
                // keys.
                for (qsizetype i = 1; i <= modelo->Count(); ++i) modelo->Replace(i, QVariant());
            } else {
                fila = vb::Collection::create(*modelo);
                for (int i = 0; i < nombres.size(); ++i) fila->Replace(qsizetype(i + 1), rs->value(i));
                // The places follow the order in which the first row was filled: with 3 fields
                // they are items 1 to 3, and the record number is item 4.
                fila->Replace(qsizetype(nombres.size() + 1), QVariant(qint32(rs->AbsolutePosition() + 1)));
            }
            resultado->Add(std::move(fila));
            rs->MoveNext();
        }
    } catch (...) {
        return nullptr;
    }
    return resultado;
}

// Builds one column object per definitions row, in dgPosicion order. Besides returning them it
// appends the names of the key columns to m_claves, which Posicionar later searches by. On a
// program error it shows the box and returns nullptr.
vb::CollectionPtr ctrlLista::colLeerDefinicion(const QString& nombre, const QString& tabla) {
    try {
        comprobarNombreTabla(tabla);
        auto rs = m_bdRead ? m_bdRead->OpenRecordset(QStringLiteral("SELECT * FROM ") + tabla +
                                                         QStringLiteral(" WHERE dgNombre=? ORDER BY dgPosicion"),
                                                     {nombre}, dao::dbOpenSnapshot, dao::dbReadOnly)
                           : throw vb::Error(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
        const vb::CollectionPtr filas = colObtenerRegistros(rs.get(), -1);
        // colObtenerRegistros reports a failed read as nullptr without a message; raising here
        // brings it to the box below.
        if (!filas) throw vb::Error(3021, dao::jetError(dao::jet::NoCurrentRecord).description());
        auto resultado = vb::Collection::create();
        // One reader serves for all rows: it is pointed at each row in turn, and its tolerant
        // readers supply "" or 0 for fields without a value.
        clsControlLista lector;
        qint16 i = 1;
        for (const QVariant& f : *filas) {
            lector.colPropiedades(f.value<vb::CollectionPtr>());
            auto c = std::make_shared<clsControlLista>();
            // A row with no value in dgPosicion also reads as 0 and so counts as a heading.
            if (lector.intPropiedad(QStringLiteral("dgPosicion")) == 0) c->m_cabecera = true;
            c->m_index = i++;
            c->m_alineacion = lector.strPropiedad(QStringLiteral("dgAlineacion"));
            const qint16 maxLong = lector.intPropiedad(QStringLiteral("dgMaxLong"));
            c->m_maxLong = maxLong > 0 ? maxLong : qint16(0);
            c->m_ancho = lector.lngPropiedad(QStringLiteral("dgAncho"));
            c->m_origenDato = lector.strPropiedad(QStringLiteral("dgOrigenDato"));
            c->m_tipoDato = lector.strPropiedad(QStringLiteral("dgTipoDato"));
            c->m_tabla = lector.strPropiedad(QStringLiteral("dgTabla"));
            if (vb::UCase(lector.strPropiedad(QStringLiteral("dgClave"))) == u"X") {
                c->m_esClave = true;
                m_claves->Add(c->m_origenDato);
            }
            // The caption's field name depends on the language: with the suffix "CAS" set on
            // creation it is dgTextoCAS.
            c->m_etiqueta = lector.strPropiedad(QStringLiteral("dgTexto") + m_sufijoIdioma);
            const QString clave = vb::Trim(c->m_origenDato).isEmpty() ? QString() : c->m_origenDato;
            resultado->Add(QVariant::fromValue(c), clave);
        }
        rs->Close();
        return resultado;
    } catch (const vb::Error&) {
        ui::msgBox(ui::currentExceptionText(), ui::Icon::None, ui::Buttons::OK, QCoreApplication::applicationName());
        return nullptr;
    }
}

void ctrlLista::ConfigurarLista(const QString& p_strNombre, const QString& p_strDefGListasTabla) {
    try {
        const vb::CollectionPtr columnas = colLeerDefinicion(p_strNombre, p_strDefGListasTabla);
        // colLeerDefinicion has already shown why the read failed; raising here adds the box that
        // names the list and leaves the former definition in place.
        if (!columnas) throw vb::Error(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
        m_listView.strNombre(p_strNombre);
        m_listView.Conectar(lsvLista, true, false, false);
        m_nombreLista = p_strNombre;
        m_anchoTotal = 0;
        for (const QVariant& v : *columnas) {
            const clsControlLista& c = *v.value<clsControlListaPtr>();
            // A negative width keeps the column in the definition, where queries and formats use
            // it, but gives it no place in the list view. A width of 0 does get a column.
            if (c.lngAncho() < 0) continue;
            m_listView.booAgregarColumna(c.strEtiqueta(), Twips::aPixeles(c.lngAncho()),
                                         lngAlinearColumna(c.strAlineacion()), c.lngAncho() != 0, 0, QString());
            // Summed in twips, the unit in which lngFilasPorPagina compares it with the width of
            // the list.
            m_anchoTotal += c.lngAncho();
        }
        Definicion(columnas);
        // A last column of no width after the defined ones, as colDatos puts the record number
        // after the fields of a row.
        m_listView.booAgregarColumna(QStringLiteral("CLAVE"), 0, 0, true, 0, QString());
    } catch (...) {
        ui::msgBox(QStringLiteral("Error en la configuración de la lista: ") + p_strNombre, ui::Icon::None,
                   ui::Buttons::OK, QCoreApplication::applicationName());
    }
}

void ctrlLista::Terminar() {
    // Without a settings file named there is nowhere to keep the columns: a blank
    // name would make a file of blanks in the working folder.
    if (m_listView.Control() && !booVacio(m_ficheroINI))
        basLista::booPasoSilencioso([&] { m_listView.GuardarConfiguracion(m_ficheroINI); });
    if (m_frmBuscar) {
        // Raised before the search window is put into state 6, so code reached by that call can
        // already see that the control is ending.
        m_terminando = true;
        basLista::booPasoSilencioso([&] { m_frmBuscar->Estado(6); });
    }
    // From here on the destructor no longer calls this method. The collections are released next,
    // so later code has to expect null ones, as HabilitarControlesDependientes does.
    m_terminado = true;
    m_claves = nullptr;
    m_elementoAnterior = nullptr;
    m_elementoSeleccionado = nullptr;
    m_elementoSiguiente = nullptr;
    objFormulario(nullptr);
    m_controlesDependientes = nullptr;
    m_posicionesBotones = nullptr;
    // A failure to close is passed over, and the record set is let go in either case.
    if (m_rsLista) basLista::booPasoSilencioso([&] { m_rsLista->Close(); });
    m_rsLista = nullptr;
}

// --- properties of the data ------------------------------------------------------

void ctrlLista::Definicion(const vb::CollectionPtr& valor) {
    // Stored before avisar is called, so whatever reacts to the notice reads the new definition.
    m_definicion = valor;
    avisar(QStringLiteral("Definicion"));
}

void ctrlLista::BDRead(const std::shared_ptr<dao::Database>& valor) {
    m_bdRead = valor;
    avisar(QStringLiteral("BDRead"));
}

void ctrlLista::BDWrite(const std::shared_ptr<dao::Database>& valor) {
    m_bdWrite = valor;
    avisar(QStringLiteral("BDWrite"));
}

void ctrlLista::strSQLSelect(const QString& valor) {
    m_sqlSelect = valor;
    avisar(QStringLiteral("strSQLSelect"));
}

void ctrlLista::strSQLWhere(const QString& valor) {
    m_sqlWhere = valor;
    avisar(QStringLiteral("strSQLWhere"));
}

// --- loading -------------------------------------------------------------------------

void ctrlLista::PunteroEspera(bool espera) {
    // Qt stacks override cursors, so each one set needs its own restore. The flag lets repeated
    // calls through once: several failing steps may ask for the normal pointer without removing a
    // cursor somebody else has set.
    if (espera && !m_punteroEspera) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!espera && m_punteroEspera) QGuiApplication::restoreOverrideCursor();
    m_punteroEspera = espera;
}

// Reads the list. With p_booActualizarConsulta the query is opened again, the number of pages
// worked out and the selected record loaded; without it the page in view is merely filled again
// from the open record set. p_booActualizarContador asks for a return to page 1.
void ctrlLista::CargarDatos(bool p_booActualizarConsulta, bool p_booActualizarContador) {
    // Every read of the list meets a database held elsewhere as one wait: a
    // stop, or its time over, ends them all.
    const dao::WaitOperation espera(MensajesPrograma::texto(MensajesPrograma::Id::EsperaDetenidaListaSinLeer));
    // A failing step puts the pointer back, shows the list and goes on.
    auto paso = [&](auto&& f) {
        try {
            f();
        } catch (...) {
            PunteroEspera(false);
            lsvLista->show();
        }
    };
    paso([&] { PunteroEspera(true); });
    paso([&] { m_listView.CargarConfiguracion(m_ficheroINI); });
    paso([&] { lsvLista->hide(); });
    if (p_booActualizarConsulta) {
        // Without a SELECT from the caller, one is made from the definition: columns A and B of T1
        // and C of T2 give "Select T1.A,T1.B,T2.C from T1,T2".
        if (booVacio(m_sqlSelect)) {
            QString select = QStringLiteral("Select ") + m_sqlSelect;
            QStringList tablas;
            paso([&] {
                for (qsizetype i = 1; i <= lngColumnas(); ++i) {
                    const clsControlLista& c = columna(i);
                    select += c.strTabla() + u'.' + c.strOrigenDato() + u',';
                    tablas << c.strTabla();
                }
            });
            // Takes off the comma left after the last column.
            select.chop(1);
            QStringList distintas;
            // Each table is named once, in the order of its first column; names that differ in
            // letter case count as different tables.
            for (const QString& t : tablas)
                if (!distintas.contains(t, Qt::CaseSensitive)) distintas << t;
            // Stored as the list's SELECT, so the next load finds it filled and does not build it
            // again.
            paso([&] { strSQLSelect(select + QStringLiteral(" from ") + distintas.join(u',')); });
        }
        vb::CollectionPtr orden;
        paso([&] { orden = Orden(); });
        // Both flags are cleared before the query is tried, so what they say afterwards belongs to
        // this load and not to an earlier one.
        m_lecturaFallida = false;
        m_baseOcupada = false;
        // An order that names nothing of the list, or whose query cannot be
        // opened, leaves the list unordered rather than empty; a database
        // held elsewhere would only be waited for again.
        if (!orden || !Ordenar(orden, true)) {
            // The order's box has said why its read failed; a read that
            // fails here without one says why itself.
            const bool dicho = m_lecturaFallida;
            if (!m_baseOcupada) {
                try {
                    QString sql = m_sqlSelect;
                    if (!booVacio(m_sqlWhere)) sql += QStringLiteral(" where ") + m_sqlWhere;
                    AbrirConsulta(sql);
                } catch (...) {
                    PunteroEspera(false);
                    if (m_lecturaFallida && !dicho) basLista::MostrarError(lugar("CargarDatos"));
                }
            }
        }
        // Runs after a good read as well, to take away the notice of an earlier failure.
        paso([&] { MostrarLecturaFallida(m_lecturaFallida); });
        if (m_lecturaFallida) {
            // What was shown stays; a list that showed nothing is empty, its
            // button to read again the way out.
            if (!booHayRegistros()) paso([&] { DeshabilitarControlLista(); });
        } else if (booHayRegistros()) {
            if (m_deshabilitada) {
                paso([&] { HabilitarControlLista(); });
                m_deshabilitada = false;
            }
            paso([&] {
                // Going to the last record makes the record count complete before the pages are
                // worked out from it.
                m_rsLista->MoveLast();
                m_rsLista->MoveFirst();
            });
            const qint32 filas = lngFilasPorPagina();
            const qint32 registros = lngNumRegistros();
            // Up to two records more than a page still count as one page, because the hidden
            // button bar gives its height to the list. With 10 rows a page, 12 records stay on one
            // page and 13 make two. RellenarLista and SeleccionarFilaLista apply the same margin
            // and must change together with this test.
            if (registros <= filas + 2) {
                // The flag makes the next successful load go through HabilitarControlLista, which
                // takes the bar's height back off the list before the test is made again.
                m_deshabilitada = true;
                if (!m_botoneraOculta) {
                    paso([&] { fraBotonera->hide(); });
                    paso([&] { HeightLista(m_heightLista + rectTwips(fraBotonera).height()); });
                    m_botoneraOculta = true;
                }
                m_numPaginas = 1;
                m_paginaActual = 1;
            } else {
                if (m_botoneraOculta) {
                    paso([&] { HeightLista(m_heightLista - rectTwips(fraBotonera).height()); });
                    m_botoneraOculta = false;
                }
                // Rounds up: 25 records at 10 a page make 3 pages.
                m_numPaginas = registros / filas + (registros % filas != 0 ? 1 : 0);
                // The bar is still hidden when the list had a single page or was disabled, and the
                // count then starts at page 1 even if the caller did not ask for it. Otherwise the
                // page in view is kept.
                if (p_booActualizarContador || fraBotonera->isHidden()) paso([&] { ActualizarContadorPaginas(1); });
                paso([&] { fraBotonera->show(); });
            }
            paso([&] { lblNReg1->setText(QString::number(registros)); });
            paso([&] { CargarElementos(true); });
            // A first load selects record 1; a later one keeps the number already selected.
            if (m_registroSeleccionado == 0) m_registroSeleccionado = 1;
            // Comes after the page has been filled, since it moves the shared cursor to other
            // records.
            paso([&] { RellenarElemento(m_registroSeleccionado); });
        } else {
            paso([&] { DeshabilitarControlLista(); });
        }
    } else {
        paso([&] { CargarElementos(true); });
    }
    paso([&] {
        lsvLista->show();
        lsvLista->setFocus();
    });
    // Puts the pointer back on the normal way out; if a failing step has done so already, this
    // changes nothing.
    PunteroEspera(false);
}

void ctrlLista::Releer() { CargarDatos(true, true); }

void ctrlLista::MostrarLecturaFallida(bool fallida) {
    if (fallida) {
        // Left of the leftmost of the search, sort and print slots.
        const qint32 x = lngPosicion(QStringLiteral("BUSCAR")) - 510;
        // The button is 405 wide and starts 510 left of the search button's position, which leaves
        // a gap of 105.
        colocar(cmdReleer, QRect(x, 15, 405, 315));
        // Fills the room left of the button: with x at 3000 the label is 2850 wide and ends at
        // 2895, again 105 short of it.
        colocar(lblSinLeer, QRect(45, 45, x - 45 - 45 - 60, 210));
        // The texts are fetched at each failure, so they follow the language in use: 124 with an
        // offset of 0, 224 with 100.
        lblSinLeer->setText(TextosLista::strTexto(124 + m_baseTextos));
        cmdReleer->setToolTip(TextosLista::strTexto(125 + m_baseTextos));
        cmdReleer->setEnabled(true);
    }
    cmdReleer->setVisible(fallida);
    lblSinLeer->setVisible(fallida);
}

void ctrlLista::Clear() {
    basLista::booPaso(QStringLiteral("en lsvLista.Clear."), [&] { lsvLista->clear(); });
}

// With mover the cursor is first put on the first record of the page in view; without it the rows
// are read from wherever the cursor stands. Each step reports its own failure, and filling is
// tried even when moving has failed.
void ctrlLista::CargarElementos(bool mover) {
    auto paso = [&](auto&& f) {
        try {
            f();
        } catch (...) {
            PunteroEspera(false);
            basLista::MostrarError(lugar("CargarElementos"));
        }
    };
    if (mover) {
        paso([&] {
            if (!m_rsLista) throw vb::Error(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
            // Move counts from the current record, hence the return to the first: page 3 at 10
            // rows a page skips 20 records. A page number of 0 stays on the first record.
            m_rsLista->MoveFirst();
            if (m_paginaActual > 0) m_rsLista->Move(long(m_paginaActual - 1) * lngFilasPorPagina());
        });
    }
    paso([&] { RellenarLista(); });
}

// Fills the list view with one page, starting at the cursor, and leaves the cursor after the last
// row read. Rows come from colDatos and pass through BeforeShow on their way to the list.
void ctrlLista::RellenarLista() {
    const QString donde = lugar("RellenarLista");
    basLista::booPaso(donde, [&] {
        // Started anew with every page; colDatos adds the rows to it, and lngBuscarClave searches
        // it.
        m_pagina = vb::Collection::create();
        m_listView.Clear();
    });
    if (!m_rsLista) return;
    qint32 n = lngFilasPorPagina();
    basLista::booPaso(donde, [&] {
        // A list of at most two records over a page is shown whole, matching the single page
        // CargarDatos gives it.
        if (m_rsLista->RecordCount() <= n + 2) n += 2;
    });
    QString marca;
    for (qint32 i = 1; i <= n; ++i) {
        bool fin = false;
        basLista::booPaso(donde, [&] { fin = m_rsLista->Eof(); });
        if (fin) break;
        vb::CollectionPtr fila;
        basLista::booPaso(donde, [&] { fila = colDatos(qint32(m_rsLista->AbsolutePosition() + 1)); });
        // Handlers receive the row itself, not a copy, and may alter it before it is shown; a row
        // they leave empty is not added. The mark chooses the icon below: "*" for MARCA_NIF, "@"
        // for MARCA_ERR, anything else for none.
        if (fila) emit BeforeShow(fila, marca);
        if (fila && fila->Count() > 0) {
            basLista::booPaso(donde, [&] {
                QString icono;
                if (marca == u"*" || marca == u"@") {
                    // The two mark pictures are handed to the list view when a mark first appears,
                    // and not again.
                    if (!m_imagenesPuestas) {
                        m_listView.AgregarImagen(QStringLiteral("MARCA_ERR"), ImagenesLista::Imagen("MARCA_ERR"));
                        m_listView.AgregarImagen(QStringLiteral("MARCA_NIF"), ImagenesLista::Imagen("MARCA_NIF"));
                        m_imagenesPuestas = true;
                    }
                    icono = marca == u"*" ? QStringLiteral("MARCA_NIF") : QStringLiteral("MARCA_ERR");
                }
                m_listView.booAgregarFila(fila, QString(), icono, false, QString(), false, -1);
            });
        }
        // If the cursor cannot advance, the loop ends; going on would read the same record for
        // every remaining row.
        if (!basLista::booPaso(donde, [&] { m_rsLista->MoveNext(); })) break;
    }
}

void ctrlLista::ActualizarContadorPaginas(qint32 pagina) {
    // A page outside 1 to m_numPaginas is ignored, so the page in view and its text stay as they
    // were.
    if (pagina <= 0 || pagina > m_numPaginas) return;
    basLista::booPaso(lugar("ActualizarContadorPaginas"), [&] {
        m_paginaActual = pagina;
        txtPag->setText(QString::number(m_paginaActual) + QStringLiteral(" / ") + QString::number(m_numPaginas));
    });
}

// A record set that fails to answer counts as having no records, so callers need no guard of their
// own.
bool ctrlLista::booHayRegistros() const {
    try {
        return m_rsLista && m_rsLista->RecordCount() != 0;
    } catch (...) {
        return false;
    }
}

// Puts the current date and time before the extension: "lista.txt" becomes "lista_", fourteen
// digits and ".txt", in the same folder.
QString ctrlLista::strNombreFicheroFechaHora(const QString& p_strFichero) const {
    const QDateTime ahora = Ahora();
    return BFG_FIC::strExtraerRuta(p_strFichero) + BFG_FIC::strExtraerNombreSinExtension(p_strFichero) + u'_' +
           ahora.toString(QStringLiteral("yyyyMMddHHmmss")) + u'.' + BFG_FIC::strExtraerExtension(p_strFichero);
}

// m_reloj, when set, takes the place of the system clock, which makes names with a time in them
// predictable.
QDateTime ctrlLista::Ahora() const { return m_reloj ? m_reloj() : vb::Now(); }

// --- rows ----------------------------------------------------------------------------

qint32 ctrlLista::lngFilasPorPagina() const {
    // A fixed number in m_filasPagina wins. Otherwise a row counts as 225 twips, and 250 are first
    // taken off when the columns are wider than the list: a height of 4500 gives 20 rows, or 18
    // with wide columns.
    qint32 filas = 0;
    try {
        if (m_filasPagina != 0) {
            filas = m_filasPagina;
        } else if (rectTwips(lsvLista).width() < m_anchoTotal) {
            filas = (m_altoListaInicial - 250) / 225;
        } else {
            filas = m_altoListaInicial / 225;
        }
    } catch (...) {
        filas = qint32(std::nearbyint(m_heightLista / 225.0));
    }
    // A page holds at least one row: loading and selecting divide by it.
    return filas < 1 ? 1 : filas;
}

// Gives the format class of the first column with this source: 1 number, 2 date, 3 amount, 4
// percentage, and 0 for anything else or an unknown name. Amounts are tested before numbers
// because booNumerico includes them.
quint8 ctrlLista::booTipo(const QString& origen) const {
    quint8 tipo = 0;
    basLista::booPaso(lugar("booTipo"), [&] {
        for (qsizetype i = 1; i <= lngColumnas(); ++i) {
            const clsControlLista& c = columna(i);
            if (c.strOrigenDato() != origen) continue;
            if (c.booFecha()) tipo = 2;
            else if (c.booImporte()) tipo = 3;
            else if (c.booPorcentaje()) tipo = 4;
            else if (c.booNumerico()) tipo = 1;
            return;
        }
    });
    return tipo;
}

// Turns the record under the cursor into a row of displayable cells, with n as its record number,
// and adds it to m_pagina. If the record has been deleted it reads the query again and may try
// once more from the loop's start. It returns nullptr when no row can be given.
vb::CollectionPtr ctrlLista::colDatos(qint32 n) {
    for (;;) {
        try {
            auto fila = vb::Collection::create();
            const dao::Fields campos = m_rsLista->Fields();
            for (int i = 0; i < campos.Count(); ++i) {
                // Fields and columns are matched by place: field 0 belongs to column 1. Fields
                // beyond the definition are shown as they come.
                const QString origen = i < lngColumnas() ? columna(i + 1).strOrigenDato() : QString();
                const quint8 tipo = i < lngColumnas() ? booTipo(origen) : 0;
                const QVariant valor = m_rsLista->value(i);
                QVariant celda;
                if (tipo == 3) {
                    // A Null amount shows as 0 and a Null percentage likewise, while other Null
                    // values become empty text.
                    celda = vb::IsNull(valor) ? QVariant(0) : QVariant(vb::Format(valor, QStringLiteral("##,##0.00")));
                } else if (tipo == 4) {
                    // The last character of the type code is the number of decimals: "PR2" gives
                    // the pattern "##,##0.00".
                    const QString decimales = vb::Right(columna(i + 1).strTipoDato(), 1);
                    const QString patron = QStringLiteral("##,##0.") + QString(qsizetype(vb::Val(decimales)), u'0');
                    celda = vb::IsNull(valor) ? QVariant(0) : QVariant(vb::Format(valor, patron));
                } else {
                    celda = vb::IsNull(valor) ? QVariant(QString()) : valor;
                }
                fila->Add(celda, campos[i].Name());
            }
            fila->Add(QVariant(n), kClave);
            // The page and the caller share this collection, so a change made by a BeforeShow
            // handler is seen in both.
            m_pagina->Add(fila);
            return fila;
        } catch (const vb::Error& e) {
            if (e.number() != dao::jet::RecordDeleted) {
                // Rethrown inside a guarded step, so that the exception in hand is shown in the
                // usual box.
                basLista::booPaso(lugar("colDatos"), [&] { throw; });
                return nullptr;
            }
            // Deleted meanwhile: read again and take the record now at that place.
            bool reintentar = false;
            basLista::booPaso(lugar("colDatos"), [&] {
                // Noted before Requery, which loses the current position. It is then held within
                // the new count: position 9 with 9 records left becomes 8.
                const long posicion = m_rsLista->AbsolutePosition();
                m_rsLista->Requery();
                const long cuenta = m_rsLista->RecordCount();
                if (cuenta == 0) return;
                m_rsLista->setAbsolutePosition(posicion < cuenta ? posicion : cuenta - 1);
                reintentar = posicion < cuenta - 1;
            });
            if (!reintentar) return nullptr;
        } catch (...) {
            basLista::booPaso(lugar("colDatos"), [&] { throw; });
            return nullptr;
        }
    }
}

// Loads record n into c. A number outside the list sets c to null and still returns true, as
// happens for the neighbour before the first record. False means that the list was reloaded during
// the call, and the caller must stop, because the reload has already filled the three elements.
bool ctrlLista::booCargarElemento(vb::CollectionPtr& c, qint32 n) {
    bool fuera = true;
    basLista::booPasoSilencioso([&] { fuera = n <= 0 || !m_rsLista || n > m_rsLista->RecordCount(); });
    if (fuera) {
        c = nullptr;
        return true;
    }
    try {
        basLista::booPasoSilencioso([&] {
            // Move works from the first record, so record n lies n - 1 steps on.
            m_rsLista->MoveFirst();
            m_rsLista->Move(n - 1);
        });
        const int campos = m_rsLista->fieldCount();
        for (int i = 0; i < campos; ++i) {
            try {
                const QString origen = columna(i + 1).strOrigenDato();
                QVariant valor = m_rsLista->value(i);
                // A Null becomes empty text for texts and dates and "0" for numbers, amounts and
                // percentages.
                if (vb::IsNull(valor)) {
                    const quint8 tipo = booTipo(origen);
                    valor = (tipo == 0 || tipo == 2) ? QVariant(QString()) : QVariant(QStringLiteral("0"));
                }
                c->Add(valor, origen);
            } catch (const vb::Error& e) {
                // A deleted record ends the whole reading; another failure costs just this field,
                // and the loop goes on with the next.
                if (e.number() == dao::jet::RecordDeleted) throw;
            } catch (...) {
            }
        }
        return true;
    } catch (const vb::Error& e) {
        // Other errors leave c with what was read. After a deletion the selection follows its
        // record: with 5 selected, losing record 4 makes the selection 4, while losing record 6
        // leaves it at 5.
        if (e.number() != dao::jet::RecordDeleted) return true;
        // The record went meanwhile: reload and select again.
        if (n <= m_registroSeleccionado) --m_registroSeleccionado;
        CargarDatos(true, true);
        SeleccionarFilaLista(lsvLista, m_registroSeleccionado);
        return false;
    }
}

void ctrlLista::InicializarColecciones() {
    basLista::booPaso(lugar("InicializarColecciones"), [&] {
        // New collections are made instead of emptying the old ones, so whoever still holds an
        // earlier element keeps its values.
        m_elementoAnterior = vb::Collection::create();
        m_elementoSeleccionado = vb::Collection::create();
        m_elementoSiguiente = vb::Collection::create();
    });
}

// Loads the neighbours before the selected record, so that the cursor ends on the selected one. A
// false from a neighbour stops the chain, since the reload behind it has done this work already.
void ctrlLista::RellenarElemento(qint32 n) {
    basLista::booPaso(lugar("RellenarElemento"), [&] {
        InicializarColecciones();
        if (n > 0 && booCargarElemento(m_elementoAnterior, n - 1) && booCargarElemento(m_elementoSiguiente, n + 1))
            booCargarElemento(m_elementoSeleccionado, n);
    });
    // Sent also when n is 0 or loading failed; listeners must then expect empty or null elements.
    emit ItemSelChange();
}

bool ctrlLista::booTieneElementos(const vb::CollectionPtr& c) { return c && c->Count() != 0; }

bool ctrlLista::booVacio(const QString& texto) { return vb::Trim(texto).isEmpty(); }

bool ctrlLista::booColeccionVacia(const vb::CollectionPtr& c) { return !c || c->Count() == 0; }

// --- selection -----------------------------------------------------------------------

void ctrlLista::SeleccionarFilaLista(QObject*, qint32 p_lngNum) {
    // Turns a record number into a page and a row. At 10 rows a page, record 23 gives page 3, row
    // 3; record 20 divides evenly and is the last row of page 2, which is why a remainder of 0
    // selects row s.
    qint32 s = lngFilasPorPagina();
    basLista::booPasoSilencioso([&] {
        if (m_rsLista && m_rsLista->RecordCount() <= s + 2) s += 2;
    });
    qint32 p = p_lngNum / s;
    const qint32 r = p_lngNum % s;
    if (r != 0) ++p;
    // The page is read again only if the record lies on another one.
    if (p != m_paginaActual) {
        basLista::booPasoSilencioso([&] { ActualizarContadorPaginas(p); });
        basLista::booPasoSilencioso([&] { CargarElementos(true); });
    }
    basLista::booPasoSilencioso([&] { lsvLista->setFocus(); });
    basLista::booPasoSilencioso([&] {
        if (QTreeWidgetItem* fila = m_listView.Fila(r != 0 ? r : s)) {
            lsvLista->setCurrentItem(fila, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            lsvLista->scrollToItem(fila);
        }
    });
}

vb::CollectionPtr ctrlLista::colElementoReferencia(const vb::CollectionPtr& c) const {
    // The caller's values come first, then the selected element, the next and the previous;
    // nullptr when all of them are empty.
    if (!booColeccionVacia(c)) return c;
    for (const vb::CollectionPtr& e : {m_elementoSeleccionado, m_elementoSiguiente, m_elementoAnterior})
        if (!booColeccionVacia(e)) return e;
    return nullptr;
}

// Finds the record with the given key values, or with those of the current element when none are
// given, and selects it. Without records, key columns or a reference element it returns quietly.
void ctrlLista::Posicionar(const vb::CollectionPtr& p_colValores) {
    const QString donde = lugar("Posicionar");
    const vb::CollectionPtr c = colElementoReferencia(p_colValores);
    if (booColeccionVacia(c) || !booHayRegistros()) return;
    if (booColeccionVacia(m_claves)) return;
    // One criterion per key column holding a value, searched by the engine
    // with the value itself: a key with an apostrophe finds its record.
    dao::Criteria criterios;
    for (const QVariant& k : *m_claves) {
        // A guarded step per key: one missing from the values is reported and left out, and the
        // search goes on with the others.
        basLista::booPaso(donde, [&] {
            const QString origen = k.toString();
            const QVariant valor = c->Item(origen);
            if (!vb::IsNull(valor)) criterios.append({origen, valor});
        });
    }
    // When nothing is found the selected number stays as it was, so the two steps below show the
    // former selection again.
    if (!criterios.isEmpty()) basLista::booPaso(donde, [&] { BuscarPosicion(criterios); });
    basLista::booPaso(donde, [&] { SeleccionarFilaLista(lsvLista, m_registroSeleccionado); });
    basLista::booPaso(donde, [&] { RellenarElemento(m_registroSeleccionado); });
}

void ctrlLista::BuscarPosicion(const dao::Criteria& criterios) {
    if (!booHayRegistros()) return;
    const QString donde = lugar("BuscarPosicion");
    bool hallado = false;
    basLista::booPaso(donde, [&] {
        m_rsLista->FindFirst(criterios);
        hallado = !m_rsLista->NoMatch();
    });
    if (!hallado) return;
    // Read before CargarElementos, which moves the cursor away from the record found. That call
    // fills the page still in view; SeleccionarFilaLista in Posicionar then turns to the page of
    // the new number.
    basLista::booPaso(donde, [&] { m_registroSeleccionado = qint32(m_rsLista->AbsolutePosition() + 1); });
    basLista::booPaso(donde, [&] { CargarElementos(true); });
}

// Returns n when that record number is among the rows of the page in view, and 0 when it is not.
qint32 ctrlLista::lngBuscarClave(qint32 n) const {
    qint32 resultado = 0;
    basLista::booPaso(lugar("lngBuscarClave"), [&] {
        if (!m_pagina) return;
        for (const QVariant& v : *m_pagina) {
            if (vb::CLng(v.value<vb::CollectionPtr>()->Item(kClave)) == n) {
                resultado = n;
                return;
            }
        }
    });
    return resultado;
}

void ctrlLista::InicializarColeccionSeleccion(const vb::CollectionPtr& p_colSeleccion) {
    basLista::booPasoSilencioso([&] {
        // Adds the names of the key columns, not their values, and without keys of their own.
        for (const QVariant& k : *m_claves) p_colSeleccion->Add(k);
    });
}

void ctrlLista::ModificarCampoElementoSel(const vb::CollectionPtr& p_colSeleccion, const QString& p_strClave,
                                          const QVariant& p_strValor) {
    basLista::booPasoSilencioso([&] {
        // A collection refuses a second item under the same key, so the old one goes first; the
        // new value therefore stands at the end.
        if (p_colSeleccion->Exists(p_strClave)) p_colSeleccion->Remove(p_strClave);
    });
    basLista::booPasoSilencioso([&] { p_colSeleccion->Add(p_strValor, p_strClave); });
}

// Gives 0 when there is no record set or the count cannot be read.
qint32 ctrlLista::lngNumRegistros() const {
    qint32 n = 0;
    basLista::booPasoSilencioso([&] {
        if (booHayRegistros()) n = qint32(m_rsLista->RecordCount());
    });
    return n;
}

QString ctrlLista::strNumRegistros() const { return lblNReg0->text(); }

void ctrlLista::strNumRegistros(const QString& p_strNumRegistros) {
    basLista::booPasoSilencioso([&] {
        lblNReg0->setText(p_strNumRegistros);
        QRect r = rectTwips(lblNReg0);
        // The caption's label is fitted to its new text, and the number's label is then placed 50
        // twips after it: left 100 and width 900 put the number at 1050.
        r.setWidth(qint32(Twips::aTwips(lblNReg0->sizeHint().width())));
        colocar(lblNReg0, r);
        QRect r1 = rectTwips(lblNReg1);
        r1.moveLeft(r.left() + r.width() + 50);
        colocar(lblNReg1, r1);
    });
}

// --- the window's dependent controls ---------------------------------------------------

void ctrlLista::AddControlDependiente(const QString& p_strNombre, qint16 p_intIndex) {
    basLista::booPasoSilencioso([&] {
        // Only the name and index are noted; the control itself is looked up each time it is
        // enabled or disabled.
        auto registro = vb::Collection::create();
        registro->Add(p_strNombre, QStringLiteral("NOMBRE"));
        registro->Add(p_intIndex, QStringLiteral("INDEX"));
        m_controlesDependientes->Add(registro);
    });
}

void ctrlLista::HabilitarControlesDependientes(bool valor) {
    if (!m_controlesDependientes) return;
    for (const QVariant& v : *m_controlesDependientes) {
        // A step for each control, so one that the window lacks, or a missing window, does not
        // keep the others from being handled.
        basLista::booPasoSilencioso([&] {
            const vb::CollectionPtr registro = v.value<vb::CollectionPtr>();
            if (!m_formulario) throw vb::Error(91, QStringLiteral("Variable de objeto o de bloque With no establecida"));
            QObject* control = ControlesFormulario::Control(m_formulario, registro->Item("NOMBRE").toString(),
                                                            vb::CInt(registro->Item("INDEX")));
            ControlesFormulario::Enabled(control, valor);
        });
    }
}

void ctrlLista::DeshabilitarControlLista() {
    const QString donde = lugar("DeshabilitarControlLista");
    // Tells the next load that finds records to call HabilitarControlLista.
    m_deshabilitada = true;
    basLista::booPaso(donde, [&] { lsvLista->setEnabled(false); });
    basLista::booPaso(donde, [&] { lsvLista->clear(); });
    basLista::booPaso(donde, [&] { cmdBuscar->setEnabled(false); });
    basLista::booPaso(donde, [&] { cmdOrden->setEnabled(false); });
    basLista::booPaso(donde, [&] { cmdImprimirLista->setEnabled(false); });
    basLista::booPaso(donde, [&] { HabilitarControlesDependientes(false); });
    basLista::booPaso(donde, [&] { fraBotonera->hide(); });
    basLista::booPaso(donde, [&] { lblNReg0->hide(); });
    basLista::booPaso(donde, [&] { lblNReg1->setText(QString()); });
    // The bar's height is given to the list once; without this test, disabling twice would make
    // the list grow twice.
    if (!m_botoneraOculta) {
        basLista::booPaso(donde, [&] { HeightLista(rectTwips(fraBotonera).height() + m_heightLista); });
        m_botoneraOculta = true;
    }
}

void ctrlLista::HabilitarControlLista() {
    const QString donde = lugar("HabilitarControlLista");
    basLista::booPaso(donde, [&] { lsvLista->setEnabled(true); });
    basLista::booPaso(donde, [&] { cmdBuscar->setEnabled(true); });
    basLista::booPaso(donde, [&] { cmdOrden->setEnabled(true); });
    basLista::booPaso(donde, [&] { cmdImprimirLista->setEnabled(true); });
    basLista::booPaso(donde, [&] { lblNReg0->show(); });
    basLista::booPaso(donde, [&] { HabilitarControlesDependientes(true); });
    // Takes back the height given when the bar was hidden. The bar itself is not shown here:
    // CargarDatos shows it once it knows that there is more than one page.
    if (m_botoneraOculta) {
        basLista::booPaso(donde, [&] { HeightLista(m_heightLista - rectTwips(fraBotonera).height()); });
        m_botoneraOculta = false;
    }
}
