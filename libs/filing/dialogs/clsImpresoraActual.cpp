/*
 * Remembers the current printer by name and builds its print surface only when one is asked for.
 * Choosing a printer changes just the name; the next call to Impresora sees the difference and
 * replaces the surface.
 */
#include "libs/filing/dialogs/clsImpresoraActual.h"

#include "platform/print/printers.h"
#include "platform/print/surface.h"

#include <QComboBox>

clsImpresoraActual::clsImpresoraActual() : m_nombre(print::printers::defaultName()) {}

clsImpresoraActual::~clsImpresoraActual() = default;

QStringList clsImpresoraActual::colImpresoras() const {
    return print::printers::names();
}

bool clsImpresoraActual::booSeleccionar(const QString& nombre) {
    const QString buscado = nombre.trimmed().toUpper();
    QString encontrado;
    for (const QString& instalada : colImpresoras()) {
        if (instalada.trimmed().toUpper() == buscado) encontrado = instalada;
    }
    if (encontrado.isEmpty()) return false;
    m_nombre = encontrado;
    return true;
}

void clsImpresoraActual::CargarCombo(QComboBox& combo) const {
    combo.clear();
    int elegida = -1;
    for (const QString& nombre : colImpresoras()) {
        combo.addItem(nombre);
        // An exact comparison is enough, because the name kept is the system's own spelling, not
        // the text passed to booSeleccionar.
        if (nombre == m_nombre) elegida = combo.count() - 1;
    }
    combo.setCurrentIndex(elegida);
}

print::Surface& clsImpresoraActual::Impresora() {
    if (!m_superficie || m_superficie->target().printerName != m_nombre) {
        // An open job must be ended while the old surface still exists, since the next line
        // destroys it.
        AbandonarTrabajo();
        m_superficie = std::make_unique<print::Surface>(print::Target::printer(m_nombre));
    }
    return *m_superficie;
}

void clsImpresoraActual::AbandonarTrabajo() {
    if (m_superficie && m_superficie->isJobOpen()) m_superficie->killDoc();
}
