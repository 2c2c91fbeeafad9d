// The search: the dialog records what the user asks for and signals it; the
// list searches all its records in their current order, or closes the dialog.
#include "main/list/ctrlLista.h"
#include "platform/dao/recordset.h"

#include "main/list/basLista.h"
#include "main/list/frmListaBuscar.h"
#include "platform/vb/conversion.h"
#include "platform/vb/strings.h"
#include "platform/vb/variant.h"

#include <QTreeWidget>

namespace {

QString lugar(const char* procedimiento) {
    return QStringLiteral("en ctrlLista.") + QLatin1String(procedimiento) + u'.';
}

}  // namespace

frmListaBuscar* ctrlLista::frmBuscar() const { return m_frmBuscar.data(); }

void ctrlLista::cmdBuscar_Click() {
    basLista::booPasoSilencioso([&] {
        if (m_frmBuscar) {
            m_frmBuscar->activateWindow();
            return;
        }
        auto* dialogo = new frmListaBuscar(window());
        dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
        dialogo->strTextoBusqueda(m_textoBuscado);
        dialogo->intIndexCampo(m_campoBuscado);
        dialogo->intIndexCoincidir(m_coincidirBuscado);
        dialogo->colCampos(m_definicion);
        dialogo->intIdioma(m_baseTextos);
        m_frmBuscar = dialogo;
        connect(dialogo, &frmListaBuscar::EstadoCambiado, this, [this](qint16 e) { CambioEstadoBusqueda(e); });
        dialogo->Form_Load();
        dialogo->show();
    });
}

void ctrlLista::CambioEstadoBusqueda(qint16 estado) {
    frmListaBuscar* dialogo = m_frmBuscar.data();
    if (!dialogo || estado == 4) return;
    // Closing keeps what the last search used (its text trimmed and in
    // capitals), not what was typed afterwards.
    if (estado == 5 || estado == 8)
        basLista::booPasoSilencioso([&] {
            m_textoBuscado = dialogo->strTextoBusqueda();
            m_campoBuscado = dialogo->intIndexCampo();
            m_coincidirBuscado = dialogo->intIndexCoincidir();
        });
    if (estado == 6) {
        m_frmBuscar = nullptr;
        dialogo->hide();
        dialogo->deleteLater();
        if (m_terminando) return;
        basLista::booPasoSilencioso([&] {
            const QList<QTreeWidgetItem*> seleccion = lsvLista->selectedItems();
            if (!seleccion.isEmpty()) lsvLista_ItemClick(seleccion.first());
        });
        return;
    }
    if (estado == 5 || estado == 8) {
        basLista::booPasoSilencioso([&] {
            const vb::CollectionPtr campos = dialogo->colCampos();
            const QString campo = campos->Item(qsizetype(m_campoBuscado) + 1).value<clsControlListaPtr>()->strOrigenDato();
            Buscar(m_textoBuscado, campo, m_coincidirBuscado, estado == 8);
        });
        basLista::booPasoSilencioso([&] {
            dialogo->Estado(4);
            dialogo->activateWindow();
        });
        return;
    }
    m_frmBuscar = nullptr;
}

namespace {

// Whether a value matches the text looked for, already trimmed and in
// capitals, in the mode's way (as intBuscarCadena answers, without its text).
bool coincide(const QString& buscado, const QString& valor, qint16 modo) {
    const QString v = vb::UCase(vb::Trim(valor));
    switch (modo) {
    case 0: return vb::InStr(v, buscado) > 0;
    case 1: return buscado == v;
    case 2: return vb::InStr(v, buscado) == 1;
    default: return false;
    }
}

}  // namespace

void ctrlLista::Buscar(const QString& texto, const QString& campo, qint16 modo, bool siguiente) {
    const QString donde = lugar("Buscar");
    // The search goes over the recordset it started on: a box in its middle
    // may let the list load another one, which ends the search.
    const std::shared_ptr<dao::Recordset> rs = m_rsLista;
    if (!rs) return;
    QString buscado = texto;
    // The text looked for is made ready once, not again for every row.
    const QString normalizado = vb::UCase(vb::Trim(texto));
    bool seguir = basLista::booPaso(donde, [&] {
        if (!siguiente) {
            rs->MoveFirst();
        } else {
            rs->setAbsolutePosition(m_registroSeleccionado - 1);
            rs->MoveNext();
        }
    });
    // One search is one walk, one read of the rows (see dao::Recordset::Walk).
    const dao::Recordset::Walk recorrido(*rs);
    // The column is found by its name once; a name the rows lack is asked by
    // name on every row, failing there as before.
    int columna = -1;
    basLista::booPasoSilencioso([&] { columna = rs->Fields().indexOf(campo); });
    while (seguir && m_rsLista == rs && !rs->Eof()) {
        bool hallado = false;
        seguir = basLista::booPaso(donde, [&] {
            // The stored value as text, not the text the list shows.
            const QVariant v = columna >= 0 ? rs->value(columna) : rs->value(campo);
            const QString valor = vb::IsNull(v) ? QString() : vb::CStr(v);
            buscado = normalizado;
            hallado = coincide(normalizado, valor, modo);
        });
        if (hallado && m_rsLista == rs) {
            m_textoBuscado = buscado;
            m_registroSeleccionado = qint32(rs->AbsolutePosition() + 1);
            basLista::booPaso(donde, [&] { CargarElementos(true); });
            basLista::booPaso(donde, [&] { SeleccionarFilaLista(lsvLista, m_registroSeleccionado); });
            return;
        }
        if (seguir && m_rsLista == rs) seguir = basLista::booPaso(donde, [&] { rs->MoveNext(); });
    }
    m_textoBuscado = buscado;
}

QString ctrlLista::intBuscarCadena(QString& texto, const QString& valor, qint16 modo) {
    texto = vb::UCase(vb::Trim(texto));
    const QString v = vb::UCase(vb::Trim(valor));
    switch (modo) {
    case 0: return QString::number(vb::InStr(v, texto));
    case 1: return texto == v ? QStringLiteral("1") : QStringLiteral("0");
    case 2: return vb::InStr(v, texto) == 1 ? QStringLiteral("1") : QStringLiteral("0");
    default: return QString();
    }
}
