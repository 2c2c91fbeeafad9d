#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QComboBox;

namespace print {
class Surface;
}

// The one current printer of the filing windows and listings: the system's
// default printer until a window makes another installed printer current, which
// it then stays for as long as this object lives. The filing manager creates one
// and hands it to every window that lists printers or prints.
class clsImpresoraActual {
public:
    clsImpresoraActual();
    ~clsImpresoraActual();
    clsImpresoraActual(const clsImpresoraActual&) = delete;
    clsImpresoraActual& operator=(const clsImpresoraActual&) = delete;

    // The installed printers' device names, in the system's order.
    QStringList colImpresoras() const;
    // The current printer's device name; empty when no printer is installed.
    QString strNombre() const { return m_nombre; }
    // Makes the installed printer whose name equals `nombre` (trimmed, without
    // regard to case; the last of several) current. False, and nothing changes,
    // when none is installed under that name.
    bool booSeleccionar(const QString& nombre);
    // Lists the installed printers in the box, in place of what it held, with the
    // current one chosen (none chosen when its name is not among them).
    void CargarCombo(QComboBox& combo) const;

    // The surface printing on the current printer. It lasts from one listing to
    // the next; a change of printer gives a new one.
    print::Surface& Impresora();
    // Ends a job left open without sending it, so that the next listing starts its own.
    void AbandonarTrabajo();

private:
    QString m_nombre;
    std::unique_ptr<print::Surface> m_superficie;
};
