/*
 * Builds the volume list, folder tree and buttons where a derived dialog asks for them, and keeps
 * the choice made. The derived constructor has to create Unidad and Carpeta before it calls
 * PonerUnidades, which fills one and points the other at the first volume. A click goes through
 * the derived cmd_Click to Terminar, which stores or clears folder and name and closes the dialog.
 */
#include "libs/backup/DialogoCarpetas.h"

#include "common/ControlesFormulario.h"
#include "common/Twips.h"
#include "libs/backup/Unidades.h"
#include "platform/ui/dialogs.h"
#include "platform/win/folders.h"

#include <QComboBox>
#include <QEvent>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>

DialogoCarpetas::DialogoCarpetas(QWidget* padre, const char* nombre, int anchoTwips, int altoTwips) : QDialog(padre) {
    setObjectName(QString::fromLatin1(nombre));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::aPixeles(anchoTwips, altoTwips));
    // Kept apart from width(), which changeEvent may alter when a title needs more room.
    m_anchoDiseno = width();
}

void DialogoCarpetas::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    if (evento->type() == QEvent::WindowTitleChange || evento->type() == QEvent::FontChange)
        setFixedWidth(ControlesFormulario::AnchoParaTitulo(*this, m_anchoDiseno));
}

void DialogoCarpetas::Colocar(QWidget* w, int x, int y, int ancho, int alto) { Twips::Colocar(w, x, y, ancho, alto); }

void DialogoCarpetas::CrearUnidad(QWidget* padre, int x, int y, int ancho) {
    Unidad = colocar(new QComboBox, padre, "Unidad", x, y, ancho, 315);
}

void DialogoCarpetas::CrearCarpeta(QWidget* padre, int x, int y, int ancho, int alto) {
    Carpeta = colocar(new QTreeView, padre, "Carpeta", x, y, ancho, alto);
    Carpeta->setModel(Unidades::modeloCarpetas(this));
    Carpeta->setHeaderHidden(true);
    for (int c = 1; c < 4; ++c) Carpeta->hideColumn(c);
}

void DialogoCarpetas::CrearBoton(int indice, int x, int y) {
    cmd[indice] = colocar(new QPushButton, this, "cmd", x, y, 1335, 435);
    cmd[indice]->setProperty("Index", indice);
    // Otherwise Enter pressed in another control could trigger this button as the dialog's
    // default.
    cmd[indice]->setAutoDefault(false);
    connect(cmd[indice], &QPushButton::clicked, this, [this, indice] { cmd_Click(indice); });
}

void DialogoCarpetas::PonerUnidades(const QStringList& unidades) {
    m_unidades = unidades;
    // Refilling the list must not run a volume handler for intermediate selections; the tree is
    // moved explicitly below.
    const QSignalBlocker bloqueo(Unidad);
    Unidad->clear();
    Unidad->addItems(unidades);
    Unidad->setCurrentIndex(0);
    m_unidadMostrada = Unidad->currentText();
    Unidades::Mostrar(*Carpeta, m_unidadMostrada, m_unidadMostrada);
}

void DialogoCarpetas::MostrarCarpetaDefecto() {
    if (strPathDefecto.isEmpty()) return;
    const QString unidad = win::volumeOf(m_unidades, strPathDefecto);
    // When no listed volume holds the folder, the list and m_unidadMostrada stay as they were.
    if (!unidad.isEmpty()) {
        const QSignalBlocker bloqueo(Unidad);
        Unidad->setCurrentIndex(int(m_unidades.indexOf(unidad)));
        m_unidadMostrada = unidad;
    }
    if (Unidades::booAccesible(strPathDefecto)) Unidades::Mostrar(*Carpeta, m_unidadMostrada, strPathDefecto);
}

void DialogoCarpetas::PonerTextosBotones() {
    const bool euskera = strIdioma == u"E";
    cmd[0]->setText(euskera ? QStringLiteral("&Onartu") : QStringLiteral("&Aceptar"));
    cmd[1]->setText(euskera ? QStringLiteral("&Ezeztatu") : QStringLiteral("&Cancelar"));
}

QString DialogoCarpetas::strConSeparador(const QString& carpeta) {
    // Either slash counts as a separator: "/a" gives "/a/", "/a/" stays as it is, and an empty
    // folder stays empty instead of becoming the root.
    if (!carpeta.isEmpty() && !carpeta.endsWith(u'/') && !carpeta.endsWith(u'\\')) return carpeta + QLatin1Char('/');
    return carpeta;
}

void DialogoCarpetas::Terminar(int indice, const QString& titulo, const QString& nombre) {
    ui::trapErrorsVoid(titulo, [&] {
        if (indice == 0) {
            // The choice is stored before accept() so that it is complete when the dialog's loop
            // ends.
            m_strNombreEscogido = nombre;
            m_strRutaEscogida = Unidades::strCarpeta(*Carpeta);
            booAceptar = true;
            accept();
        } else {
            m_strNombreEscogido.clear();
            m_strRutaEscogida.clear();
            booAceptar = false;
            reject();
        }
    });
}
