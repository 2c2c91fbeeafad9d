#pragma once

#include "platform/vb/collection.h"

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QFrame;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class clsImpresoraActual;

// A resizable window that shows text lines (from a file, added by the caller,
// or both) as a read-only text or as a list, and prints them. What it shows is
// fixed when it loads; lines added or removed afterwards change only what is
// printed.
class F_MOSTRAR : public QDialog {
    Q_OBJECT
public:
    explicit F_MOSTRAR(std::shared_ptr<clsImpresoraActual> impresora = nullptr, QWidget* parent = nullptr);
    ~F_MOSTRAR() override;

    QString strTitulo() const { return m_titulo; }
    void strTitulo(const QString& v) { m_titulo = v; }
    vb::CollectionPtr colMensajes() const { return m_mensajes; }
    void colMensajes(const vb::CollectionPtr& v) { m_mensajes = v; }
    QString strFichero() const { return m_fichero; }
    void strFichero(const QString& v) { m_fichero = v; }
    // The language in which the greyed print button says why it cannot print.
    QString strIdioma() const { return m_idioma; }
    void strIdioma(const QString& v) { m_idioma = v; }

    void EstiloTexto() { m_estilo = 1; }
    void EstiloLista() { m_estilo = 2; }
    void AddMensaje(const QString& p_strMensaje);
    void Clear();
    // Appends the lines of strFichero, read as Windows-1252 text in which a line
    // ends at a carriage return, with or without a line feed after it.
    void CargarFichero();

    // Loads the window and shows it modally through the dialog layer.
    void Mostrar();
    void Form_Load();
    void cmd_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CrearControles();
    void CargarImpresoras();
    void MostrarLineas();
    void AnchoParaLineas();

    std::shared_ptr<clsImpresoraActual> m_impresora;
    QString m_titulo;
    vb::CollectionPtr m_mensajes;
    QString m_fichero;
    QString m_idioma = QStringLiteral("C");
    int m_estilo = 1;

    QFrame* m_fra;
    QComboBox* m_cboImpresoras;
    QPushButton* m_cmd;
    QPlainTextEdit* m_txtMensajes;
    QListWidget* m_lstMensajes;
    bool m_medidasTomadas = false;
    QSize m_ventana, m_fraTam, m_lstTam;
    int m_cboAncho = 0, m_cmdIzquierda = 0;
};
