#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;
class QTreeView;

// What the backup's open and save dialogs share: a volume list, the folder tree
// below the chosen volume, Accept and Cancel, and the folder and name chosen.
// Each dialog places these controls itself and adds its own way of naming the file.
class DialogoCarpetas : public QDialog {
public:
    bool booAceptar = false;
    QString strPathDefecto;
    QString strIdioma = QStringLiteral("C");

    // The volumes offered (the system's mounted ones unless replaced before the opening).
    void PonerUnidades(const QStringList& unidades);

    QComboBox* Unidad = nullptr;
    QTreeView* Carpeta = nullptr;
    QPushButton* cmd[2] = {nullptr, nullptr};

protected:
    DialogoCarpetas(QWidget* padre, const char* nombre, int anchoTwips, int altoTwips);

    // Gives a new control its parent and name and places it in twips.
    template <typename W>
    static W* colocar(W* w, QWidget* padre, const char* nombre, int x, int y, int ancho, int alto) {
        w->setParent(padre);
        w->setObjectName(QString::fromLatin1(nombre));
        Colocar(w, x, y, ancho, alto);
        return w;
    }
    void CrearUnidad(QWidget* padre, int x, int y, int ancho);
    void CrearCarpeta(QWidget* padre, int x, int y, int ancho, int alto);
    // Button `indice` at (x, y), each calling cmd_Click.
    void CrearBoton(int indice, int x, int y);
    // Shows the default folder on its volume, when it has one.
    void MostrarCarpetaDefecto();
    // Accept and Cancel in the dialog's language.
    void PonerTextosBotones();
    // The folder with a separator after it, to put a name behind.
    static QString strConSeparador(const QString& carpeta);
    // Accept keeps the tree's folder and `nombre` and accepts; Cancel forgets both and rejects.
    void Terminar(int indice, const QString& titulo, const QString& nombre);

    QStringList m_unidades;
    // The volume the folder tree shows.
    QString m_unidadMostrada;
    QString m_strRutaEscogida;
    QString m_strNombreEscogido;

    // A title wider than the design's width widens the window to show it whole.
    void changeEvent(QEvent* evento) override;

private:
    static void Colocar(QWidget* w, int x, int y, int ancho, int alto);
    virtual void cmd_Click(int indice) = 0;

    int m_anchoDiseno = 0;
};
