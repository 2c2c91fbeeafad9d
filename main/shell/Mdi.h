#pragma once

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class GQ130_MAIN;
class QAction;
class QMdiArea;
class QMenu;

// The program's main window: a multiple-document window whose menus start every
// piece of work. Commands served by subsystems built apart are slots that the
// program fills; an empty slot says that the function is not available yet.
class Mdi : public QMainWindow {
public:
    struct Servicios {
        // Each returns true when the work succeeded; `cancelado` tells a
        // cancelled run from a failed one. `ruta` receives the copy's path.
        std::function<bool(QString& ruta, bool& cancelado)> hacerCopia;
        std::function<bool(bool& cancelado)> recuperarCopia;
        std::function<void()> seleccion;
        std::function<void()> escrito, contestacion, recurso, ayuda, contactos, configuracion;
        // Returns the wizard's two wishes: a backup first, then the end.
        std::function<void(bool& terminar, bool& copia)> actualizaciones;
        std::function<void()> marcasImportacion;
        // Opens the declarant list as a child window of the area.
        std::function<QWidget*(QMdiArea&)> listaDeclarantes;
        // Gives the window and its menus the captions of screen "MDI" in the language.
        std::function<bool(QWidget&, const QString& idioma)> captions;
    };

    Mdi(GQ130_MAIN& principal, Servicios servicios, QWidget* padre = nullptr);

    QString strIdioma() const { return m_strIdioma; }
    void strIdioma(const QString& idioma);
    void strMensajeActualizacion(const QString& texto) { m_strMensajeActualizacion = texto; }
    void booNuevaActualizacion(bool nueva) { m_booNuevaActualizacion = nueva; }

    QMdiArea* area() const { return m_area; }
    // The menu item by name and index (-1 for one outside a group).
    QAction* accion(const QString& nombre, int indice = -1) const;
    // Opens a declarant list as a child window, dropping this workstation's
    // declarant locks first (those of open declaration lists stay).
    void ListaDeclarantes();
    // Shows a declaration list as a child window; its declarant stays locked
    // for this workstation until the list closes.
    void ListaDeclaraciones(QWidget* lista, const QString& nif);
    // Closes, without saving, the declaration lists whose declarant this
    // workstation no longer holds: it could not get back into the lock
    // database after letting go of its connection, or it found the declarant
    // under another workstation's name (said by the lock manager). The user
    // is told once. Returns the NIFs of the lists closed.
    QStringList RevisarBloqueos();
    // Runs a menu command as its item would.
    void Ejecutar(const QString& nombre, int indice = 0);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CrearMenus();
    QAction* item(QMenu* menu, const QString& nombre, const QString& caption, int indice = -1);
    void Cargar();
    void PonerCaptions();
    void PrimeraActivacion();
    void CambiarIdioma(const QString& idioma);
    bool booUsoExclusivo(const std::function<void()>& trabajo, bool cerrarEscritura = true);
    void HacerCopia();
    void RecuperarCopia();
    void NoDisponible();
    void Informar(const QString& texto);
    QString strMensaje(qint32 codigo);

    GQ130_MAIN& m_principal;
    Servicios m_servicios;
    QMdiArea* m_area = nullptr;
    QString m_strIdioma = QStringLiteral("C");
    QString m_strMensajeActualizacion;
    bool m_booNuevaActualizacion = false;
    bool m_activada = false;
    // The work folder as its name led when the window was made: the name
    // itself (a folder or a link) and where it leads (device and inode of each).
    std::optional<std::array<quint64, 4>> m_identidadCarpeta;
};
