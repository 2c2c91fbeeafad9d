#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTextBrowser;
class QToolBar;
class QToolButton;

// The help window: the local help pages in a text browser, with a history of its
// own (back and forward lists mirrored in the drop-down menus of their buttons),
// a return to the start page, printing and closing.
class F_INTERNET : public QDialog {
    Q_OBJECT
public:
    explicit F_INTERNET(QWidget* parent = nullptr);
    ~F_INTERNET() override;

    // Set before the window shows: the start address (loaded on the first
    // activation) and the language code ("E..." Basque, anything else Spanish).
    QString strURL;
    QString strIdioma;

    // A history entry: the menu text, the address and the frame (always empty here).
    struct Entrada {
        QString titulo;
        QString tag;
        QString frame;
    };
    const std::vector<Entrada>& colAtras() const { return m_colAtras; }
    const std::vector<Entrada>& colAdelante() const { return m_colAdelante; }
    QString strURLActual() const { return m_strURLActual; }

    QAction* boton(const QString& clave) const;
    QMenu* menuAtras() const { return m_menuAtras; }
    QMenu* menuAdelante() const { return m_menuAdelante; }
    QTextBrowser* Explorador() const { return m_explorador; }

    // The toolbar's click by key and the drop-down menus' click by position (from 1).
    void ButtonClick(const QString& clave);
    void ButtonMenuClick(QMenu* menu, int posicion);

    static QString strFormatearURL(const QString& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void Navegar(const QString& url, const QString& frame);
    void ActualizarTitulo();
    void AgregarAtras(const QString& url, const QString& titulo, const QString& frame);
    void AgregarAdelante(const QString& url, const QString& titulo, const QString& frame);
    void Agregar(std::vector<Entrada>& lista, QMenu* menu, QAction* boton, const QString& url,
                 const QString& titulo, const QString& frame);
    void QuitarPrimera(std::vector<Entrada>& lista, QMenu* menu);
    void ReconstruirMenu(const std::vector<Entrada>& lista, QMenu* menu);
    void InicializarBotonera();
    bool booEsNavegacionUsuario() const;
    bool booElementoActivoConContenido() const;
    QString strUbicacionNombre() const;
    QString strUbicacionURL() const;
    void EnlaceSeguido(const QUrl& url);
    void NavegacionCompletada();
    void Imprimir();
    void Atras();
    void Adelante();
    void Inicio();

    QToolBar* m_tlbBotonera = nullptr;
    QTextBrowser* m_explorador = nullptr;
    QStatusBar* m_stbBarra = nullptr;
    QLabel* m_panel1 = nullptr;
    QProgressBar* m_pgb = nullptr;
    QMenu* m_menuAtras = nullptr;
    QMenu* m_menuAdelante = nullptr;

    std::vector<Entrada> m_colAtras;
    std::vector<Entrada> m_colAdelante;
    QString m_strURLActual, m_strTituloActual, m_strMarcoActual;
    QString m_strURLInicio, m_strTituloInicio, m_strMarcoInicio, m_strUbicacionInicio;
    QString m_strUbicacion;
    bool m_booNavegandoHistorial = false;
    bool m_booDescargando = false;  // the text browser loads at once: never set
    bool m_booPrimeraActivacion = false;
    // The text of the link (or the source of the image) being followed.
    QString m_elementoActivo;
};
