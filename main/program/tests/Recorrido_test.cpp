// The road of a user through the real program (its own start, main window and
// print module), in a copy of the program folder that the user cannot write:
// as the owner of no file there (the test, run as root, drops to another
// user). Everything the road writes lands in the user's own folder, and the
// program folder is the same, file by file, before and after. Run as another
// user, the road needs setpriv; without it the test is skipped.
#include "libs/tools/clsCompresorPkware.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/recordset.h"
#include "platform/testmain/codigospagina.h"
#include "platform/testmain/testsupport.h"
#include "platform/win/codepage.h"

#include <QDateTime>
#include <QThread>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <ZXing/ReadBarcode.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user the road runs as when the test runs as root: one that owns nothing
// of the program folder.
constexpr uid_t kUsuario = 65534;
const QString kNif1 = QStringLiteral("12345678Z");
const QString kNif2 = QStringLiteral("87654321X");
// What the runs' folder holds once every run has ended: the last copies.
const QStringList kCopias{QStringLiteral("VOVDAT.TXT"), QStringLiteral("VOVERR.TXT"), QStringLiteral("VOVMAR.TXT"),
                          QStringLiteral("VOVPAR.TXT")};

QString salidaDe(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void copiarCarpeta(const QString& origen, const QString& destino) {
    QDir().mkpath(destino);
    QDirIterator it(origen, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString a = destino + f.absoluteFilePath().mid(origen.size());
        // The lock files that other tests' readers hold meanwhile are theirs.
        if (f.suffix().compare(QLatin1String("ldb"), Qt::CaseInsensitive) == 0) continue;
        if (f.isDir()) QDir().mkpath(a);
        else ASSERT_TRUE(QFile::copy(f.absoluteFilePath(), a)) << a.toStdString();
    }
}

// Read-only for everyone: files r--, programs r-x, folders r-x.
void soloLectura(const QString& carpeta) {
    QDirIterator it(carpeta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList rutas{carpeta};
    while (it.hasNext()) rutas << it.next();
    for (const QString& r : rutas) {
        const QFileInfo f(r);
        ::chmod(QFile::encodeName(r).constData(), f.isDir() || f.isExecutable() ? 0555 : 0444);
    }
}

// Writable again by its owner, so that the test's folder can go.
void escribible(const QString& carpeta) {
    QDirIterator it(carpeta, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList rutas{carpeta};
    while (it.hasNext()) rutas << it.next();
    for (const QString& r : rutas) ::chmod(QFile::encodeName(r).constData(), 0755);
}

int paginasPdf(const QString& pdf) {
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    const auto m = re.match(salidaDe(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString textoPdf(const QString& pdf) {
    return salidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// What the barcodes of a printed form say: the EAN-128 codes of every page and
// the PDF417 blocks, expanded, of the pages that carry one.
struct Codigos {
    QStringList ean;
    QList<QByteArray> bloques;
    int paginasConCodigos = 0;
};

Codigos leerPdf(const QString& pdf) {
    Codigos c;
    testsupport::TempFolder imagenes;
    for (int i = 1; i <= paginasPdf(pdf); ++i) {
        const QImage img = testsupport::renderedPage(pdf, i, imagenes.dir.path());
        const auto ean = testsupport::pageBarcodes(img, ZXing::BarcodeFormat::Code128);
        if (!ean.empty()) ++c.paginasConCodigos;
        for (const auto& r : ean) c.ean << QString::fromStdString(r.text());
        for (const auto& r : testsupport::pageBarcodes(img, ZXing::BarcodeFormat::PDF417)) {
            const QString pk = imagenes.file(QStringLiteral("bloque.pk"),
                                             QByteArray(reinterpret_cast<const char*>(r.bytes().data()),
                                                        int(r.bytes().size())));
            QFile::remove(imagenes.path(QStringLiteral("bloque.txt")));
            if (clsCompresorPkware().bPKWExtract(pk, imagenes.path(QStringLiteral("bloque.txt"))))
                c.bloques << testsupport::readFile(imagenes.path(QStringLiteral("bloque.txt")));
        }
    }
    return c;
}

// A copy of the built program folder, read-only, and a user's home: the road's
// driver stands beside the program as GQ130_2014 does, so that both find the
// same program folder.
class Recorrido : public ::testing::Test {
protected:
    void SetUp() override {
        if (::getuid() == 0) {
            if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                GTEST_SKIP() << "setpriv is needed to walk the road as a user who does not own the program folder";
            if (!testsupport::othersPassAbove(raiz.dir.path()))
                GTEST_SKIP() << "the temporary folder cannot be reached by another user: " << raiz.dir.path().toStdString();
        }
        // Everyone may walk to the folders below; only root writes them.
        ::chmod(QFile::encodeName(raiz.dir.path()).constData(), 0755);
        copiarCarpeta(QStringLiteral(GQ_PROGRAM_DIR), programa());
        ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_RECORRIDO), programa("recorrido")));
        soloLectura(programa());
        QDir().mkpath(casa("tmp"));
        QDir().mkpath(casa("run"));
        ::chmod(QFile::encodeName(casa("run")).constData(), 0700);
        if (::getuid() == 0) {
            QDirIterator it(casa(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            QStringList rutas{casa()};
            while (it.hasNext()) rutas << it.next();
            for (const QString& r : rutas) {
                ASSERT_EQ(::chown(QFile::encodeName(r).constData(), kUsuario, kUsuario), 0);
            }
        }
        antes = testsupport::folderListing(programa());
        ASSERT_FALSE(antes.isEmpty());
    }
    void TearDown() override {
        if (QFileInfo::exists(programa())) escribible(programa());
    }

    QString programa(const QString& nombre = QString()) const {
        return nombre.isEmpty() ? raiz.path("programa") : raiz.path("programa/" + nombre);
    }
    QString casa(const QString& nombre = QString()) const {
        return nombre.isEmpty() ? raiz.path("casa") : raiz.path("casa/" + nombre);
    }
    // The user's own folder of the program, where it is when nothing says otherwise.
    QString usuario(const QString& nombre = QString()) const {
        const QString u = casa(".local/share/gq130/GQ130_2014");
        return nombre.isEmpty() ? u : u + u'/' + nombre;
    }
    QStringList enCarpeta(const QString& carpeta, const QString& patron = QStringLiteral("*")) const {
        return QDir(usuario(carpeta)).entryList({patron}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    // An account the driver runs as (when the test runs as root): its user and
    // group, the other groups it belongs to, its home and its creation mask.
    struct Cuenta {
        uid_t usuario = kUsuario;
        gid_t grupo = kUsuario;
        QList<gid_t> grupos;
        QString casa;
        mode_t mascara = 022;
    };
    Cuenta cuentaPropia() const { return Cuenta{kUsuario, kUsuario, {}, casa(), 022}; }

    // Starts the driver as the user, in the user's environment only.
    std::unique_ptr<QProcess> iniciar(const QString& informe, const QStringList& orden) const {
        return iniciarComo(cuentaPropia(), informe, orden);
    }
    std::unique_ptr<QProcess> iniciarComo(const Cuenta& c, const QString& informe, const QStringList& orden) const {
        QProcessEnvironment entorno;
        for (const char* v : {"PATH", "LANG", "LC_ALL"})
            if (qEnvironmentVariableIsSet(v)) entorno.insert(QString::fromLatin1(v), qEnvironmentVariable(v));
        entorno.insert(QStringLiteral("HOME"), c.casa);
        entorno.insert(QStringLiteral("TMPDIR"), c.casa + QStringLiteral("/tmp"));
        entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.casa + QStringLiteral("/run"));
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (auto v = entornoExtra.cbegin(); v != entornoExtra.cend(); ++v) entorno.insert(v.key(), v.value());
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(entorno);
        p->setWorkingDirectory(c.casa);
        p->setProcessChannelMode(QProcess::MergedChannels);
        const mode_t mascara = c.mascara;
        p->setChildProcessModifier([mascara] { ::umask(mascara); });
        const QStringList argumentos = QStringList{c.casa + u'/' + informe} + orden;
        if (::getuid() == 0) {
            QStringList grupos;
            for (gid_t g : c.grupos) grupos << QString::number(g);
            p->start(QStringLiteral("setpriv"),
                     QStringList{QStringLiteral("--reuid=%1").arg(c.usuario), QStringLiteral("--regid=%1").arg(c.grupo),
                                 grupos.isEmpty() ? QStringLiteral("--clear-groups")
                                                  : QStringLiteral("--groups=") + grupos.join(u','),
                                 QStringLiteral("--"), programa("recorrido")} +
                         argumentos);
        } else {
            p->start(programa("recorrido"), argumentos);
        }
        return p;
    }
    // Runs the driver to its end; its report, line by line.
    QStringList recorrer(const QString& informe, const QStringList& orden) {
        auto p = iniciar(informe, orden);
        return terminar(*p, informe);
    }
    QStringList terminar(QProcess& p, const QString& informe) { return terminarEn(p, casa(informe)); }
    QStringList terminarEn(QProcess& p, const QString& rutaInforme) {
        EXPECT_TRUE(p.waitForStarted(-1));
        // Judged by what the road did, however long a loaded machine took; a
        // road that hangs never ends, which the suite's bound on a test tells.
        const bool acabado = p.waitForFinished(-1) || p.state() == QProcess::NotRunning;
        const QStringList lineas = QString::fromUtf8(testsupport::readFile(rutaInforme)).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(acabado);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << QString::fromLocal8Bit(p.readAll()).toStdString() << "\n"
                                   << lineas.join(u'\n').toStdString();
        EXPECT_TRUE(lineas.contains(QStringLiteral("FIN"))) << lineas.join(u'\n').toStdString();
        return lineas;
    }
    // The boxes the road showed, as "title|text", but the start's notice of a
    // workstation without network management, which a local installation always shows.
    static QStringList cajas(const QStringList& informe) {
        QStringList c;
        for (const QString& l : informe)
            if (l.startsWith(QLatin1String("CAJA|")) && !l.contains(QLatin1String("sin gestión de usuarios en Red")))
                c << l.mid(5);
        return c;
    }
    // The PDFs the user kept of one kind of run ("P" printed, "I" filed), in order.
    static QStringList guardados(const QStringList& informe, const QString& tipo) {
        QStringList g;
        for (const QString& l : informe)
            if (l.startsWith(QStringLiteral("PDF|") + tipo + u'|')) g << l.section(u'|', 2);
        return g;
    }
    QString sellos() {
        auto bd = dao::DBEngine().OpenDatabase(usuario("DA130D14.MDB"), false, true);
        auto rs = bd->OpenRecordset(QStringLiteral("SELECT NIF || ' ' || IFNULL(DESTINO, '-') || ' ' || "
                                                   "IFNULL(FECHA, '-') FROM [DECLARACION 130] ORDER BY NIF"),
                                    dao::dbOpenSnapshot);
        QStringList l;
        for (; !rs->Eof(); rs->MoveNext()) l << rs->value(0).toString();
        return l.join(u'\n');
    }

    testsupport::TempFolder raiz;
    QStringList antes;
    // Variables the user set beside the usual ones (GQ130_WORK_DIR).
    QMap<QString, QString> entornoExtra;
};

// Start, help, a declarant and a declaration typed in, printed into a PDF and
// filed from its window, then printed and filed from the selection screen: all
// through the real print module, on a fresh user folder with no output folder.
TEST_F(Recorrido, AUserWhoCannotWriteTheProgramFolderWalksTheWholeRoad) {
    const QStringList informe = recorrer(QStringLiteral("informe.txt"),
                                         {QStringLiteral("--ayuda"), QStringLiteral("--alta"), kNif1,
                                          QStringLiteral("GARCIA PEREZ JUAN"), QStringLiteral("--imprimir"), kNif1,
                                          QStringLiteral("--internet"), kNif1, QStringLiteral("--seleccion")});
    const QString todo = informe.join(u'\n');

    // The first start asks for last year's data once; the search proposes its
    // user database, and the user, new, gives up. Later the program asks only
    // before a run replaces a file of the same name: the filing from the window
    // replaces the printed form's PDF, the selection's print the summary sheet,
    // the selection's filing the filing file and the PDF.
    const QString existe = QStringLiteral("El Fichero ya existe ¿Desea sobreescribirlo?");
    const QString internet = QStringLiteral("Obtener fichero para presentar por Internet|") + existe;
    // Each such question names its file first, then asks.
    static const QRegularExpression nombrado(QStringLiteral("^([^|]*)\\|(/.*)  (El Fichero ya existe.*)$"));
    QStringList vistas, nombrados;
    for (const QString& c : cajas(informe)) {
        const QRegularExpressionMatch m = nombrado.match(c);
        vistas << (m.hasMatch() ? m.captured(1) + u'|' + m.captured(3) : c);
        if (m.hasMatch()) nombrados << m.captured(2);
    }
    ASSERT_EQ(nombrados.size(), 4) << todo.toStdString();
    // The selection's filing asks about its filing file and its PDF, once each.
    EXPECT_NE(nombrados.at(2), nombrados.at(3));
    EXPECT_TRUE(nombrados.at(2).endsWith(QStringLiteral(".130"), Qt::CaseInsensitive) ||
                nombrados.at(3).endsWith(QStringLiteral(".130"), Qt::CaseInsensitive))
        << nombrados.join(u' ').toStdString();
    EXPECT_EQ(vistas,
              (QStringList{QStringLiteral("Korvanko Foru Aldundia|No se ha encontrado la instalación del programa del "
                                          "ejercicio anterior. ¿Desea intentar recuperar datos del Ejercicio anterior "
                                          "de todas formas?"),
                           internet, QStringLiteral("Opciones de Impresión|") + existe, internet, internet}))
        << todo.toStdString();
    const QStringList busqueda = informe.filter(QRegularExpression(QStringLiteral("^BUSCAR\\|")));
    ASSERT_EQ(busqueda.size(), 1) << todo.toStdString();
    EXPECT_TRUE(busqueda[0].contains(QStringLiteral("Indique la ubicación del archivo GQ130W13.mdb")));
    EXPECT_TRUE(busqueda[0].endsWith(QStringLiteral("/GQ130W13.mdb"))) << busqueda[0].toStdString();

    // The help pages, installed into the user's folder, shown by the viewer.
    EXPECT_TRUE(QFileInfo::exists(usuario("_HTML/Kz00_C.HTML")));
    EXPECT_TRUE(QFileInfo::exists(usuario("_HTML.ini")));
    const auto ayuda = std::find_if(informe.begin(), informe.end(), [](const QString& l) { return l.startsWith("AYUDA|"); });
    ASSERT_NE(ayuda, informe.end()) << todo.toStdString();
    EXPECT_EQ(ayuda->section(u'|', 1, 1), usuario("_HTML/Kz00_C.HTML")) << ayuda->toStdString();
    EXPECT_TRUE(ayuda->section(u'|', 2).startsWith(QStringLiteral("Ayuda del Modelo 130"))) << ayuda->toStdString();
    EXPECT_TRUE(QFileInfo::exists(usuario("GQ130_2014.ini")));

    // Two print runs into PDFs and two filings, in the user's output folders,
    // made on the way: the filing file and one PDF name, each run's PDF kept.
    EXPECT_EQ(informe.filter(QRegularExpression("^OPCIONES\\|P\\|")).size(), 2) << todo.toStdString();
    EXPECT_EQ(informe.filter(QRegularExpression("^OPCIONES\\|I\\|")).size(), 2) << todo.toStdString();
    EXPECT_EQ(enCarpeta(QStringLiteral("Inprimaketak")), QStringList{QStringLiteral("2015T02i12345678_130.PDF")});
    const QStringList presentaciones = enCarpeta(QStringLiteral("Aurkezbide"));
    ASSERT_EQ(presentaciones, QStringList{QStringLiteral("2015T02i12345678.130")}) << todo.toStdString();
    EXPECT_GT(QFileInfo(usuario("Aurkezbide/" + presentaciones[0])).size(), 100);

    // The printed form, from the window and from the selection: the
    // declaration's figures and its barcodes, read back.
    const QStringList impresos = guardados(informe, QStringLiteral("P"));
    ASSERT_EQ(impresos.size(), 2) << todo.toStdString();
    for (const QString& pdf : impresos) {
        SCOPED_TRACE(pdf.toStdString());
        const QString t = textoPdf(pdf);
        EXPECT_TRUE(t.contains(QStringLiteral("Ejemplar para la Administración")));
        EXPECT_TRUE(t.contains(QStringLiteral("1.006,86")));
        EXPECT_TRUE(t.contains(kNif1));
        const Codigos c = leerPdf(pdf);
        EXPECT_GT(c.paginasConCodigos, 0);
        EXPECT_EQ(c.ean.size(), 3 * c.paginasConCodigos) << c.ean.join(u' ').toStdString();
        EXPECT_FALSE(c.bloques.isEmpty());
        for (const QByteArray& b : c.bloques) EXPECT_TRUE(b.contains(kNif1.toLatin1())) << b.left(200).constData();
    }

    // A filing prints no form: its PDF is the summary sheet of the filing
    // file, which carries no barcode.
    const QStringList hojas = guardados(informe, QStringLiteral("I"));
    ASSERT_EQ(hojas.size(), 2) << todo.toStdString();
    for (const QString& pdf : hojas) {
        SCOPED_TRACE(pdf.toStdString());
        const QString t = textoPdf(pdf);
        EXPECT_TRUE(t.contains(QStringLiteral("Hoja resumen")));
        EXPECT_TRUE(t.contains(QStringLiteral("2015T02i12345678.130")));
        EXPECT_TRUE(t.contains(QStringLiteral("1.006,86")));
        EXPECT_FALSE(t.contains(QStringLiteral("Ejemplar para la Administración")));
    }
    const Codigos hoja = leerPdf(hojas[0]);
    EXPECT_EQ(hoja.paginasConCodigos, 0);
    EXPECT_TRUE(hoja.bloques.isEmpty());

    // Stamped, the last time as filed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^12345678Z I \\d\\d/\\d\\d/\\d{4}$")).match(sellos()).hasMatch())
        << sellos().toStdString();

    // The last run's copies of its work files, and nothing of the runs
    // themselves (their folders, their locks); nothing in the program folder.
    EXPECT_EQ(enCarpeta(QStringLiteral("Ejecuciones")), kCopias);
    EXPECT_EQ(testsupport::folderListing(programa()), antes);
}

// Two print runs of one user at once on two declarations: each its own PDF,
// its own log and working files. Each driver waits with the print options
// open, when its run already holds its folder, until the other is there too.
TEST_F(Recorrido, TwoPrintRunsAtOnceKeepTheirFilesApart) {
    const QStringList altas = recorrer(QStringLiteral("altas.txt"),
                                       {QStringLiteral("--alta"), kNif1, QStringLiteral("GARCIA PEREZ JUAN"),
                                        QStringLiteral("--alta"), kNif2, QStringLiteral("LOPEZ GIL MARIA")});
    EXPECT_EQ(altas.filter(QRegularExpression("^VENTANA\\|F_DECLARACION130\\|")).size(), 2)
        << altas.join(u'\n').toStdString();
    const QString barrera = casa("barrera");
    QDir().mkpath(barrera);
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(barrera).constData(), kUsuario, kUsuario), 0);
    }
    auto uno = iniciar(QStringLiteral("uno.txt"),
                       {QStringLiteral("--imprimir"), kNif1, QStringLiteral("--barrera"), barrera, QStringLiteral("2")});
    auto dos = iniciar(QStringLiteral("dos.txt"),
                       {QStringLiteral("--imprimir"), kNif2, QStringLiteral("--barrera"), barrera, QStringLiteral("2")});
    const QStringList i1 = terminar(*uno, QStringLiteral("uno.txt"));
    const QStringList i2 = terminar(*dos, QStringLiteral("dos.txt"));
    EXPECT_TRUE(i1.contains(QStringLiteral("BARRERA|pasada"))) << i1.join(u'\n').toStdString();
    EXPECT_TRUE(i2.contains(QStringLiteral("BARRERA|pasada"))) << i2.join(u'\n').toStdString();
    EXPECT_TRUE(cajas(i1).isEmpty()) << i1.join(u'\n').toStdString();
    EXPECT_TRUE(cajas(i2).isEmpty()) << i2.join(u'\n').toStdString();

    // Each PDF holds its own declaration and no other.
    const QStringList pdfs = enCarpeta(QStringLiteral("Inprimaketak"), QStringLiteral("*.PDF"));
    EXPECT_EQ(pdfs, (QStringList{QStringLiteral("2015T02i12345678_130.PDF"), QStringLiteral("2015T02i87654321_130.PDF")}));
    for (const QString& pdf : pdfs) {
        const QString t = textoPdf(usuario("Inprimaketak/" + pdf));
        const QString propio = pdf.contains(QStringLiteral("12345678")) ? kNif1 : kNif2;
        const QString ajeno = propio == kNif1 ? kNif2 : kNif1;
        EXPECT_TRUE(t.contains(propio)) << pdf.toStdString();
        EXPECT_FALSE(t.contains(ajeno)) << pdf.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("1.006,86"))) << pdf.toStdString();
    }

    // Two runs at once: each held a folder of its own while both ran (seen
    // by each at the meeting point); neither is left after them, nor its lock.
    QStringList propias;
    for (const QStringList* informe : {&i1, &i2}) {
        const QStringList vistas = informe->filter(QRegularExpression(QStringLiteral("^EJECUCION\\|")));
        ASSERT_EQ(vistas.size(), 1) << informe->join(u'\n').toStdString();
        EXPECT_EQ(vistas[0].section(u'|', 2), QStringLiteral("bloqueo"));
        propias << vistas[0].section(u'|', 1, 1);
    }
    EXPECT_NE(propias[0], propias[1]);
    EXPECT_EQ(enCarpeta(QStringLiteral("Ejecuciones")), kCopias);
    // One set of copies, of whichever run ended last, each whole: the data of
    // one declaration and no other, a log without a grave entry, the
    // parameters of a run naming one of the two PDFs.
    const QString datos = win::fromAnsi(testsupport::readFile(usuario("Ejecuciones/VOVDAT.TXT")));
    EXPECT_NE(datos.contains(kNif1), datos.contains(kNif2)) << datos.toStdString();
    EXPECT_EQ(datos.split(QStringLiteral("\r\n")).filter(QRegularExpression(QStringLiteral("^R01"))).size(), 1)
        << datos.toStdString();
    EXPECT_TRUE(datos.endsWith(QStringLiteral("\r\n")));
    const QString log = win::fromAnsi(testsupport::readFile(usuario("Ejecuciones/VOVERR.TXT")));
    EXPECT_FALSE(log.isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral(" GRV "))) << log.toStdString();
    const QString parametros = win::fromAnsi(testsupport::readFile(usuario("Ejecuciones/VOVPAR.TXT")));
    EXPECT_TRUE(parametros.contains(QStringLiteral("[VOV]"))) << parametros.toStdString();
    EXPECT_NE(parametros.contains(QStringLiteral("12345678_130.PDF")), parametros.contains(QStringLiteral("87654321_130.PDF")))
        << parametros.toStdString();
    EXPECT_EQ(testsupport::folderListing(programa()), antes);
}

// The user's own folders reached through links, as the desktop reaches them:
// ~/.local a link to a folder on another disk, GQ130_WORK_DIR a link, and a
// network folder typed at the first start through a link. Each start goes to
// its end with no failure said, saves its settings where the links lead, and
// prints a declaration through the print module into a PDF there.
TEST_F(Recorrido, TheUsersFoldersReachedThroughLinksWork) {
    const auto enlazar = [&](const QString& enlace, const QString& destino) {
        QDir().mkpath(destino);
        if (::getuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(destino).constData(), kUsuario, kUsuario), 0);
        }
        ASSERT_TRUE(QFile::link(destino, enlace)) << enlace.toStdString();
        if (::getuid() == 0) {
            ASSERT_EQ(::lchown(QFile::encodeName(enlace).constData(), kUsuario, kUsuario), 0);
        }
    };
    const QString disco = casa("disco");  // another disk, mounted in the user's home
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString carpetaUsuario;  // where the user's folder really is
        QString red;             // the folder typed at the first start, if a network one
        QString carpetaRed;      // and the one it leads to
    };
    const Caso casos[] = {
        {"~/.local a link", [&] { enlazar(casa(".local"), disco + "/local"); },
         disco + "/local/share/gq130/GQ130_2014", {}, {}},
        {"GQ130_WORK_DIR a link",
         [&] {
             enlazar(casa("trabajo"), disco + "/trabajo");
             entornoExtra.insert("GQ130_WORK_DIR", casa("trabajo"));
         },
         disco + "/trabajo", {}, {}},
        {"GQ130_WORK_DIR an existing folder others may read",
         [&] {
             QDir().mkpath(casa("abierta"));
             if (::getuid() == 0) {
                 ASSERT_EQ(::chown(QFile::encodeName(casa("abierta")).constData(), kUsuario, kUsuario), 0);
             }
             ASSERT_EQ(::chmod(QFile::encodeName(casa("abierta")).constData(), 0755), 0);
             entornoExtra.insert("GQ130_WORK_DIR", casa("abierta"));
         },
         casa("abierta"), {}, {}},
        {"a network folder typed through a link",
         [&] {
             enlazar(casa("red"), disco + "/red");
             QDir().mkpath(casa("propia"));
             if (::getuid() == 0) {
                 ASSERT_EQ(::chown(QFile::encodeName(casa("propia")).constData(), kUsuario, kUsuario), 0);
             }
             entornoExtra.insert("GQ130_WORK_DIR", casa("propia"));
         },
         casa("propia"), casa("red"), disco + "/red"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        entornoExtra.clear();
        c.preparar();
        const QString informe = QStringLiteral("enlaces%1.txt").arg(++n);
        QStringList orden{QStringLiteral("--alta"), kNif1, QStringLiteral("GARCIA PEREZ JUAN"),
                          QStringLiteral("--imprimir"), kNif1};
        if (!c.red.isEmpty()) orden = QStringList{QStringLiteral("--red"), c.red} + orden;
        const QStringList lineas = recorrer(informe, orden);
        const std::string todo = lineas.join(u'\n').toStdString();
        // Nothing failed on the way: the only boxes are the first start's question.
        for (const QString& caja : cajas(lineas))
            EXPECT_TRUE(caja.contains(QStringLiteral("ejercicio anterior"))) << caja.toStdString() << "\n" << todo;

        // The settings were saved where the links lead, the installation's choice among them.
        const QString ini = c.carpetaUsuario + QStringLiteral("/GQ130_2014.ini");
        const QString ajustes = win::fromAnsi(testsupport::readFile(ini));
        EXPECT_TRUE(ajustes.contains(c.red.isEmpty() ? QStringLiteral("TipoInstalacion=LOCAL")
                                                     : QStringLiteral("TipoInstalacion=RED")))
            << ajustes.toStdString();
        if (!c.red.isEmpty()) {
            // The installation is the folder the link leads to, its databases in it.
            EXPECT_TRUE(ajustes.contains(QStringLiteral("CarpetaRed=") + c.carpetaRed)) << ajustes.toStdString();
            EXPECT_TRUE(QFileInfo::exists(c.carpetaRed + QStringLiteral("/DA130D14.MDB")));
        }

        // A local installation is the user's alone, whatever the mode of the
        // folder the user named: its databases, settings and folders too.
        if (c.red.isEmpty()) {
            for (const QString& e : testsupport::folderListing(c.carpetaUsuario)) {
                const QStringList p = e.split(u' ');
                EXPECT_EQ(p.at(2), p.at(1) == u"d" ? QStringLiteral("0700") : QStringLiteral("0600")) << e.toStdString();
            }
        }

        // The declaration printed through the print module into a PDF, kept by the user.
        const QStringList impresos = guardados(lineas, QStringLiteral("P"));
        EXPECT_EQ(impresos.size(), 1) << todo;
        if (impresos.size() != 1) continue;
        EXPECT_TRUE(textoPdf(impresos[0]).contains(kNif1)) << todo;
        EXPECT_TRUE(QFileInfo::exists(c.carpetaUsuario + QStringLiteral("/Inprimaketak/2015T02i12345678_130.PDF")))
            << todo;
        EXPECT_TRUE(lineas.contains(QStringLiteral("PRESENTADA|P"))) << todo;
    }
    EXPECT_EQ(testsupport::folderListing(programa()), antes);
}

// Two accounts on one network folder prepared as the README says (one group,
// the folder group-writable and set-group-ID), each account its own umask:
// Ana installs the folder and makes a declarant; Ben starts on it, renames the
// declarant, holds its record while Ana is refused, and prints a declaration;
// Ana's next read of the list shows Ben's name. Ben killed while he holds the
// declarant: Ana takes it. Ana's start upgrades the shared database; Ben starts
// on it. Every file made in the shared folder stays the group's (0660, 2770 for
// folders); every account's own folder stays its own (0700, 0600).
class RecorridoRed : public Recorrido {
protected:
    static constexpr gid_t kGrupo = 61000;
    void SetUp() override {
        if (::getuid() != 0)
            GTEST_SKIP() << "a second account is needed: the test runs two through setpriv when run as root";
        Recorrido::SetUp();
        if (IsSkipped()) return;
        for (Cuenta* c : {&ana, &ben}) {
            c->grupos = {kGrupo};
            for (const char* sub : {"", "/tmp", "/run"}) {
                QDir().mkpath(c->casa + QLatin1String(sub));
                ASSERT_EQ(::chown(QFile::encodeName(c->casa + QLatin1String(sub)).constData(), c->usuario, c->grupo), 0);
                ::chmod(QFile::encodeName(c->casa + QLatin1String(sub)).constData(), 0700);
            }
        }
        // The shared folder as the README prepares it, and a folder where the
        // drivers leave their signals to each other.
        QDir().mkpath(compartida());
        ASSERT_EQ(::chown(QFile::encodeName(compartida()).constData(), 0, kGrupo), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(compartida()).constData(), 02770), 0);
        QDir().mkpath(senal());
        ::chmod(QFile::encodeName(senal()).constData(), 0777);
    }
    QString compartida() const { return raiz.path("compartida"); }
    QString senal(const QString& nombre = QString()) const {
        return nombre.isEmpty() ? raiz.path("senales") : raiz.path("senales/" + nombre);
    }
    QStringList correr(const Cuenta& c, const QString& informe, const QStringList& orden) {
        auto p = iniciarComo(c, informe, orden);
        return terminarEn(*p, c.casa + u'/' + informe);
    }
    // The shared folder's entries are the group's; prints them for the record.
    void compartidaDelGrupo(const char* cuando) {
        const QStringList l = testsupport::folderListing(compartida());
        std::printf("[shared folder, %s]\n  %s\n", cuando, qPrintable(l.join(QStringLiteral("\n  "))));
        for (const QString& e : l) {
            const QStringList c = e.split(u' ');
            EXPECT_EQ(c.at(3), QString::number(kGrupo)) << cuando << ": " << e.toStdString();
            EXPECT_EQ(c.at(2), c.at(1) == u"d" ? QStringLiteral("2770") : QStringLiteral("0660"))
                << cuando << ": " << e.toStdString();
        }
    }
    void propiaPrivada(const Cuenta& c) {
        const QString carpeta = c.casa + QStringLiteral("/.local/share/gq130/GQ130_2014");
        const QStringList l = testsupport::folderListing(carpeta);
        std::printf("[own folder %s]\n  %s\n", qPrintable(carpeta), qPrintable(l.join(QStringLiteral("\n  "))));
        EXPECT_FALSE(l.isEmpty());
        for (const QString& e : l) {
            const QStringList p = e.split(u' ');
            EXPECT_EQ(p.at(2), p.at(1) == u"d" ? QStringLiteral("0700") : QStringLiteral("0600")) << e.toStdString();
        }
    }
    static QString lista(const QStringList& informe, int n) {
        const QStringList l = informe.filter(QRegularExpression(QStringLiteral("^LISTA\\|")));
        return n < l.size() ? l.at(n) : QString();
    }

    Cuenta ana{61001, 61001, {}, raiz.path("ana"), 022};
    Cuenta ben{61002, 61002, {}, raiz.path("ben"), 002};
};

TEST_F(RecorridoRed, TwoAccountsShareANetworkFolder) {
    const QString nuevo = QStringLiteral("GARCIA NUEVO JUAN");
    // Ana installs the network folder and starts: a declarant and a declaration.
    const QStringList a1 = correr(ana, QStringLiteral("a1.txt"),
                                  {QStringLiteral("--red"), compartida(), QStringLiteral("--alta"), kNif1,
                                   QStringLiteral("GARCIA PEREZ JUAN")});
    for (const char* f : {"DA130D14.MDB", "GQ130N14.MDB", "_Usuarios"})
        EXPECT_TRUE(QFileInfo::exists(compartida() + u'/' + QLatin1String(f))) << f;
    compartidaDelGrupo("after Ana's installation");

    // Both at once: Ben starts on the folder, renames the declarant while Ana
    // has read the list; Ana's next read shows his name. Ben holds the
    // declarant's record and Ana is refused it; then Ben prints a declaration.
    auto pa = iniciarComo(ana, QStringLiteral("a2.txt"),
                          {QStringLiteral("--leer"), kNif1, QStringLiteral("--senal"), senal("a_leyo"),
                           QStringLiteral("--esperar"), senal("b_grabo"), QStringLiteral("--leer"), kNif1,
                           QStringLiteral("--esperar"), senal("b_dentro"), QStringLiteral("--abrir"), kNif1,
                           QStringLiteral("--senal"), senal("a_probo")});
    auto pb = iniciarComo(ben, QStringLiteral("b1.txt"),
                          {QStringLiteral("--red"), compartida(), QStringLiteral("--esperar"), senal("a_leyo"),
                           QStringLiteral("--renombrar"), kNif1, nuevo, QStringLiteral("--senal"), senal("b_grabo"),
                           QStringLiteral("--retener"), kNif1, senal("b_dentro"), senal("a_probo"),
                           QStringLiteral("--imprimir"), kNif1});
    const QStringList a2 = terminarEn(*pa, ana.casa + QStringLiteral("/a2.txt"));
    const QStringList b1 = terminarEn(*pb, ben.casa + QStringLiteral("/b1.txt"));
    const std::string todoA = a2.join(u'\n').toStdString(), todoB = b1.join(u'\n').toStdString();
    EXPECT_TRUE(lista(a2, 0).contains(QStringLiteral("GARCIA PEREZ JUAN"))) << todoA;
    EXPECT_TRUE(lista(a2, 1).contains(nuevo)) << todoA;
    EXPECT_TRUE(a2.contains(QStringLiteral("NO_ABIERTO|") + kNif1)) << todoA;
    EXPECT_FALSE(a2.contains(QStringLiteral("ABIERTO|") + kNif1)) << todoA;
    EXPECT_EQ(b1.filter(QRegularExpression(QStringLiteral("^ABIERTO\\|"))).size(), 2) << todoB;
    EXPECT_TRUE(b1.contains(QStringLiteral("PRESENTADA|P"))) << todoB;
    EXPECT_EQ(guardados(b1, QStringLiteral("P")).size(), 1) << todoB;
    EXPECT_TRUE(cajas(b1).filter(QStringLiteral("No se puede")).isEmpty()) << todoB;
    compartidaDelGrupo("after both closed");

    // Ben killed while he holds the declarant: Ana finds him dead and takes it.
    auto muerto = iniciarComo(ben, QStringLiteral("b2.txt"),
                              {QStringLiteral("--retener"), kNif1, senal("b_dentro2"), senal("nunca")});
    while (!QFileInfo::exists(senal("b_dentro2")) && muerto->state() != QProcess::NotRunning) {
        muerto->waitForReadyRead(20);
    }
    ASSERT_TRUE(QFileInfo::exists(senal("b_dentro2"))) << QString::fromLocal8Bit(muerto->readAll()).toStdString();
    muerto->kill();
    muerto->waitForFinished(-1);
    compartidaDelGrupo("after Ben was killed holding the declarant");
    const QStringList a3 = correr(ana, QStringLiteral("a3.txt"), {QStringLiteral("--abrir"), kNif1});
    EXPECT_TRUE(a3.contains(QStringLiteral("ABIERTO|") + kNif1)) << a3.join(u'\n').toStdString();

    // The shared database made older: Ana's start upgrades it, then Ben starts on it.
    {
        auto bd = dao::DBEngine().OpenDatabase(compartida() + QStringLiteral("/DA130D14.MDB"), false, false);
        bd->Execute(QStringLiteral("UPDATE T_VERSION SET NUMERO = 0"));
    }
    const QStringList a4 = correr(ana, QStringLiteral("a4.txt"), {});
    EXPECT_TRUE(QFileInfo::exists(compartida() + QStringLiteral("/DA130D14_V0.MDB"))) << a4.join(u'\n').toStdString();
    const QStringList b3 = correr(ben, QStringLiteral("b3.txt"), {QStringLiteral("--leer"), kNif1});
    EXPECT_TRUE(lista(b3, 0).contains(nuevo)) << b3.join(u'\n').toStdString();
    compartidaDelGrupo("after Ana's upgrade and Ben's start");
    propiaPrivada(ana);
    propiaPrivada(ben);
}

}  // namespace
