#include "libs/backup/F_ELEGIR.h"

#include "common/Twips.h"
#include "libs/backup/Unidades.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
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

F_ELEGIR::F_ELEGIR(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("F_ELEGIR"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Twips::aPixeles(6705, 3795));
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(fondo);
    Unidad = colocar(new QComboBox, this, "Unidad", 240, 150, 3000, 315);
    Carpeta = colocar(new QTreeView, this, "Carpeta", 210, 600, 3000, 2565);
    Carpeta->setModel(Unidades::modeloCarpetas(this));
    Carpeta->setHeaderHidden(true);
    for (int c = 1; c < 4; ++c) Carpeta->hideColumn(c);
    Archivo = colocar(new QListWidget, this, "Archivo", 3480, 150, 3000, 3015);
    for (int i = 0; i < 2; ++i) {
        cmd[i] = colocar(new QPushButton, this, "cmd", i == 0 ? 3540 : 5130, 3270, 1335, 435);
        cmd[i]->setProperty("Index", i);
        cmd[i]->setAutoDefault(false);
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    }
    cboExtension = colocar(new QComboBox, this, "cboExtension", 210, 3270, 3015, 315);
    setTabOrder(Unidad, Carpeta);
    setTabOrder(Carpeta, Archivo);
    setTabOrder(Archivo, cmd[0]);
    setTabOrder(cmd[0], cmd[1]);
    setTabOrder(cmd[1], cboExtension);
    PonerUnidades(Unidades::lista());
}

void F_ELEGIR::PonerUnidades(const QStringList& unidades) {
    m_unidades = unidades;
    const QSignalBlocker bloqueo(Unidad);
    Unidad->clear();
    Unidad->addItems(unidades);
    Unidad->setCurrentIndex(0);
    m_unidadMostrada = Unidad->currentText();
    Unidades::Mostrar(*Carpeta, m_unidadMostrada, m_unidadMostrada);
}

void F_ELEGIR::AddExtension(const QString& p_strWildCard, const QString& p_strDes_Cas, const QString& p_StrDes_Eus) {
    m_extensiones.append({p_strWildCard, p_strDes_Cas, p_StrDes_Eus});
}

QString F_ELEGIR::NombreFichero(const QString& carpeta, const QString& nombre) {
    return ui::trapErrors(QStringLiteral("Nombre fichero"), QString(), [&] {
        QString ruta = carpeta;
        if (!ruta.isEmpty() && !ruta.endsWith(u'/') && !ruta.endsWith(u'\\')) ruta += QLatin1Char('/');
        return (ruta.trimmed() + nombre.trimmed()).trimmed();
    });
}

void F_ELEGIR::Form_Load() {
    ui::trapErrorsVoid(QStringLiteral("Form Load"), [&] {
        AddExtension(QStringLiteral("*.*"), QStringLiteral("Todos los archivos"), QStringLiteral("Artxibo Guztiak"));
        const bool euskera = strIdioma == u"E";
        for (const Extension& e : std::as_const(m_extensiones))
            cboExtension->addItem((euskera ? e.eus : e.cas) + QStringLiteral(" (") + e.ext + QLatin1Char(')'));
        cboExtension->setCurrentIndex(0);
        if (!strPathDefecto.isEmpty()) {
            const QString unidad = Unidades::unidadDe(m_unidades, strPathDefecto);
            if (!unidad.isEmpty()) {
                const QSignalBlocker bloqueo(Unidad);
                Unidad->setCurrentIndex(int(m_unidades.indexOf(unidad)));
                m_unidadMostrada = unidad;
            }
            if (Unidades::booAccesible(strPathDefecto))
                Unidades::Mostrar(*Carpeta, m_unidadMostrada, strPathDefecto);
        }
        RellenarArchivo();
        cmd[0]->setEnabled(false);
        setWindowTitle(euskera ? QStringLiteral("Hautatu berreskuratu beharreko segurtasun kopia dagoen fitxategia")
                               : QStringLiteral("Seleccionar el fichero de copia de seguridad para restaurar"));
        cmd[0]->setText(euskera ? QStringLiteral("&Onartu") : QStringLiteral("&Aceptar"));
        cmd[1]->setText(euskera ? QStringLiteral("&Ezeztatu") : QStringLiteral("&Cancelar"));
    });
    connect(cboExtension, &QComboBox::currentIndexChanged, this, [this] { RellenarArchivo(); });
    connect(Carpeta->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Carpeta_Change(); });
    connect(Archivo, &QListWidget::itemClicked, this, [this] { cmd[0]->setEnabled(true); });
    connect(Unidad, &QComboBox::currentIndexChanged, this, [this] { Unidad_Change(); });
}

void F_ELEGIR::RellenarArchivo() {
    Archivo->clear();
    const int i = cboExtension->currentIndex();
    const QString patron = i >= 0 && i < m_extensiones.size() ? m_extensiones.at(i).ext : QStringLiteral("*.*");
    // "*.*" names every file, those without a dot too.
    const QStringList filtro{patron == u"*.*" ? QStringLiteral("*") : patron};
    Archivo->addItems(QDir(Unidades::strCarpeta(*Carpeta)).entryList(filtro, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void F_ELEGIR::Carpeta_Change() {
    RellenarArchivo();
    const QString unidad = Unidades::unidadDe(m_unidades, Unidades::strCarpeta(*Carpeta));
    if (!unidad.isEmpty() && unidad != Unidad->currentText()) {
        const QSignalBlocker bloqueo(Unidad);
        Unidad->setCurrentIndex(int(m_unidades.indexOf(unidad)));
        m_unidadMostrada = unidad;
    }
}

// A volume that cannot be read is offered again or given up, as the user says;
// giving up shows the volume the folder list still lies on.
void F_ELEGIR::Unidad_Change() {
    const QString raiz = Unidad->currentText();
    if (raiz == m_unidadMostrada) return;
    while (!Unidades::booAccesible(raiz)) {
        const QString texto = strIdioma.trimmed().toUpper() == u"C" ? QStringLiteral("Unidad no preparada")
                                                                    : QStringLiteral("Unitatea ez dago prest.");
        if (ui::msgBox(texto + QStringLiteral(": ") + raiz, ui::Icon::Critical, ui::Buttons::RetryCancel,
                       QStringLiteral("Unidad Change")) != ui::Answer::Retry) {
            const QSignalBlocker bloqueo(Unidad);
            Unidad->setCurrentIndex(int(m_unidades.indexOf(m_unidadMostrada)));
            return;
        }
    }
    m_unidadMostrada = raiz;
    Unidades::Mostrar(*Carpeta, raiz, raiz);
    RellenarArchivo();
}

void F_ELEGIR::cmd_Click(int indice) {
    ui::trapErrorsVoid(QStringLiteral("Cmd_Click"), [&] {
        if (indice == 0) {
            const QListWidgetItem* item = Archivo->currentItem();
            m_strNombreEscogido = item ? item->text() : QString();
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
