#include "libs/tools/F_ESC_CARPETA.h"

#include "common/Twips.h"
#include "platform/win/folders.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTreeView>

F_ESC_CARPETA::F_ESC_CARPETA(QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("F_ESC_CARPETA"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Seleccionar Carpeta"));
    setFixedSize(Twips::aPixeles(5400, 3900));
    Drive = new QComboBox(this);
    Drive->setObjectName(QStringLiteral("Drive"));
    Drive->setGeometry(QRect(Twips::aPixelesPunto(120, 120), Twips::aPixeles(3600, 315)));
    // The home folder, the root of the file system and the other mounts.
    Drive->addItems(win::volumes());
    Folder = new QTreeView(this);
    Folder->setObjectName(QStringLiteral("Folder"));
    Folder->setGeometry(QRect(Twips::aPixelesPunto(120, 540), Twips::aPixeles(3600, 3240)));
    auto* modelo = new QFileSystemModel(this);
    modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    modelo->setRootPath(QDir::rootPath());
    Folder->setModel(modelo);
    Folder->setHeaderHidden(true);
    for (int c = 1; c < 4; ++c) Folder->hideColumn(c);
    for (int i = 0; i < 2; ++i) {
        cmd[i] = new QPushButton(i == 0 ? QStringLiteral("&Aceptar") : QStringLiteral("&Cancelar"), this);
        cmd[i]->setObjectName(QStringLiteral("cmd"));
        cmd[i]->setProperty("Index", i);
        cmd[i]->setGeometry(QRect(Twips::aPixelesPunto(3900, i == 0 ? 120 : 600), Twips::aPixeles(1335, 435)));
        connect(cmd[i], &QPushButton::clicked, this, [this, i] {
            if (i == 0) {
                booAceptar = true;
                const auto* m = static_cast<QFileSystemModel*>(Folder->model());
                const QModelIndex actual = Folder->currentIndex().isValid() ? Folder->currentIndex() : Folder->rootIndex();
                strCarpeta = m->filePath(actual);
                accept();
            } else {
                reject();
            }
        });
    }
    // The folders above the chosen one are read on the model's own thread; each
    // that arrives moves the rows, so the chosen one is brought back into view.
    // The model sorts what it read a moment later, moving the rows again: the
    // chosen one, while it is still the current one, is brought back then too.
    connect(modelo, &QFileSystemModel::directoryLoaded, this, [this](const QString& leida) {
        const QString elegida = QDir::cleanPath(QString(strCarpeta).replace(u'\\', u'/'));
        if (Folder->currentIndex().isValid() &&
            (elegida == leida || elegida.startsWith(leida.endsWith(u'/') ? leida : leida + u'/')))
            Folder->scrollTo(Folder->currentIndex());
    });
    connect(modelo, &QAbstractItemModel::layoutChanged, this, [this, modelo] {
        const QString elegida = QDir::cleanPath(QString(strCarpeta).replace(u'\\', u'/'));
        if (Folder->currentIndex().isValid() && modelo->filePath(Folder->currentIndex()) == elegida)
            Folder->scrollTo(Folder->currentIndex());
    });
    connect(Drive, &QComboBox::currentTextChanged, this, [this](const QString& raiz) { Mostrar(raiz); });
    Mostrar(Drive->currentText());
}

void F_ESC_CARPETA::Form_Load() {
    if (strIdioma == u"E") {
        setWindowTitle(QStringLiteral("Karpeta aukeratu"));
        cmd[0]->setText(QStringLiteral("&Onartu"));
        cmd[1]->setText(QStringLiteral("&Ezeztatu"));
    }
    const QString carpeta = QDir::cleanPath(QString(strCarpeta).replace(u'\\', u'/'));
    if (strCarpeta.trimmed().isEmpty() || !QFileInfo(carpeta).isDir()) return;
    // The volume that holds the folder: the longest root it begins with.
    QStringList unidades;
    for (int i = 0; i < Drive->count(); ++i) unidades << Drive->itemText(i);
    const int mejor = int(unidades.indexOf(win::volumeOf(unidades, carpeta)));
    if (mejor >= 0) {
        const QSignalBlocker bloqueo(Drive);
        Drive->setCurrentIndex(mejor);
        Mostrar(Drive->itemText(mejor));
    }
    auto* m = static_cast<QFileSystemModel*>(Folder->model());
    const QModelIndex i = m->index(carpeta);
    if (i.isValid()) {
        // Opened, so that its subfolders are listed: the model reads them on
        // its own thread once the view asks for them.
        Folder->setCurrentIndex(i);
        Folder->expand(i);
        Folder->scrollTo(i);
    }
}

void F_ESC_CARPETA::Mostrar(const QString& carpeta) {
    auto* m = static_cast<QFileSystemModel*>(Folder->model());
    const QModelIndex raiz = m->index(QDir::cleanPath(carpeta));
    if (!raiz.isValid()) return;
    Folder->setRootIndex(raiz);
    Folder->setCurrentIndex(raiz);
}
