#pragma once

#include <QDialog>

class QComboBox;
class QFontMetrics;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

// Lets the user pick a drive (a mounted file system; the home folder stands
// first, where "C:\" stood) and a folder, or create a new folder. Spanish texts
// unless strIdioma says otherwise; the caller runs it through the dialog layer
// and reads booAceptado and strPath.
class F_SELECDIRECT : public QDialog {
public:
    explicit F_SELECDIRECT(QWidget* padre = nullptr);

    bool booAceptado = false;
    QString strPath;
    QString strArchivoDefecto;
    QString strIdioma = QStringLiteral("C");

    // The folder list's path.
    QString strCarpetaActual() const { return m_carpeta; }
    // The buttons, as a press of Cmd (index) would run them.
    void PulsarBoton(int indice);
    // Opens a folder as a click on its entry in the folder list does.
    void AbrirCarpeta(const QString& carpeta);

    // The path shortened to the width: its head up to the first separator, one
    // "../" for each folder left out, and the last folders that fit.
    static QString strAcortarRuta(const QString& ruta, const QFontMetrics& medida, int ancho);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void CargarTextos();
    void Posicionar();
    void CambiarUnidad(int indice);
    void MostrarCarpeta();
    void CrearCarpeta();
    QString texto(const char* castellano, const char* euskera) const;

    QGroupBox* m_fra = nullptr;
    QComboBox* m_unidades = nullptr;
    QListWidget* m_dir = nullptr;
    QLabel* m_rutaActual = nullptr;
    QString m_carpeta;
    bool m_cargado = false;
};
