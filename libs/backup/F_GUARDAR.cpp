#include "libs/backup/F_GUARDAR.h"

#include "common/Twips.h"
#include "libs/backup/Unidades.h"
#include "platform/ui/dialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QFileSystemModel>
#include <QTreeView>

namespace {

template <typename W>
W* colocar(W* w, QWidget* padre, const char* nombre, int x, int y, int ancho, int alto) {
    w->setParent(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    w->setGeometry(QRect(Twips::aPixelesPunto(x, y), Twips::aPixeles(ancho, alto)));
    return w;
}

}  // namespace

F_GUARDAR::F_GUARDAR(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("F_GUARDAR"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::aPixeles(5565, 3720));
    for (int i = 0; i < 2; ++i) {
        cmd[i] = colocar(new QPushButton, this, "cmd", 4080, i == 0 ? 150 : 630, 1335, 435);
        cmd[i]->setProperty("Index", i);
        cmd[i]->setAutoDefault(false);
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    Frame1 = colocar(new QFrame, this, "Frame1", 0, 0, 3855, 3705);
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setAutoFillBackground(true);
    QPalette fondo = Frame1->palette();
    fondo.setColor(QPalette::Window, QColor(224, 224, 224));
    Frame1->setPalette(fondo);
    txtArchivo = colocar(new QLineEdit, Frame1, "txtArchivo", 90, 3300, 3675, 285);
    Carpeta = colocar(new QTreeView, Frame1, "Carpeta", 90, 600, 3645, 2565);
    Carpeta->setModel(Unidades::modeloCarpetas(this));
    Carpeta->setHeaderHidden(true);
    for (int c = 1; c < 4; ++c) Carpeta->hideColumn(c);
    Unidad = colocar(new QComboBox, Frame1, "Unidad", 120, 150, 3645, 315);
    setTabOrder(cmd[0], cmd[1]);
    setTabOrder(cmd[1], txtArchivo);
    setTabOrder(txtArchivo, Carpeta);
    setTabOrder(Carpeta, Unidad);
    connect(txtArchivo, &QLineEdit::textChanged, this, [this] { txtArchivo_Change(); });
    PonerUnidades(Unidades::lista());
}

void F_GUARDAR::PonerUnidades(const QStringList& unidades) {
    m_unidades = unidades;
    const QSignalBlocker bloqueo(Unidad);
    Unidad->clear();
    Unidad->addItems(unidades);
    Unidad->setCurrentIndex(0);
    Unidades::Mostrar(*Carpeta, Unidad->currentText(), Unidad->currentText());
}

QString F_GUARDAR::NombreFichero(const QString& carpeta, const QString& nombre) {
    return ui::trapErrors(QStringLiteral("Nombre fichero"), QString(), [&] {
        QString ruta = carpeta;
        if (!ruta.isEmpty() && !ruta.endsWith(u'/') && !ruta.endsWith(u'\\')) ruta += QLatin1Char('/');
        QString fichero = nombre;
        if (!fichero.isEmpty()) {
            const qsizetype punto = fichero.indexOf(u'.');
            fichero = (punto < 0 ? fichero : fichero.left(punto)) + QStringLiteral(".VOV");
        }
        return ruta + fichero;
    });
}

void F_GUARDAR::Form_Load() {
    ui::trapErrorsVoid(QStringLiteral("Form Load"), [&] {
        if (!strPathDefecto.isEmpty()) {
            const QString unidad = Unidades::unidadDe(m_unidades, strPathDefecto);
            if (!unidad.isEmpty()) {
                const QSignalBlocker bloqueo(Unidad);
                Unidad->setCurrentIndex(int(m_unidades.indexOf(unidad)));
            }
            if (Unidades::booAccesible(strPathDefecto))
                Unidades::Mostrar(*Carpeta, Unidad->currentText(), strPathDefecto);
        }
        if (!strArchivoDefecto.isEmpty()) txtArchivo->setText(strArchivoDefecto);
        const bool euskera = strIdioma == u"E";
        setWindowTitle(euskera ? QStringLiteral("Adierazi segurtasun kopia gordeko den fitxategiaren izena")
                               : QStringLiteral("Indicar el nombre del fichero donde crear la copia de seguridad"));
        cmd[0]->setText(euskera ? QStringLiteral("&Onartu") : QStringLiteral("&Aceptar"));
        cmd[1]->setText(euskera ? QStringLiteral("&Ezeztatu") : QStringLiteral("&Cancelar"));
        cmd[0]->setEnabled(true);
        txtArchivo_Change();
    });
    connect(Unidad, &QComboBox::currentIndexChanged, this, [this] { Unidad_Change(); });
}

void F_GUARDAR::Unidad_Change() {
    // A volume that cannot be read leaves the folder list where it was.
    const QString raiz = Unidad->currentText();
    if (Unidades::booAccesible(raiz)) Unidades::Mostrar(*Carpeta, raiz, raiz);
}

void F_GUARDAR::txtArchivo_Change() { cmd[0]->setEnabled(!txtArchivo->text().trimmed().isEmpty()); }

void F_GUARDAR::cmd_Click(int indice) {
    ui::trapErrorsVoid(QStringLiteral("cmd_click"), [&] {
        if (indice == 0) {
            m_strNombreEscogido = txtArchivo->text().trimmed();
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
