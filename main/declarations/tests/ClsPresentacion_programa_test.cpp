// The presentation of a declaration with the built print module in place of
// the stand-in: the program reads what the road wrote, the PDF lands in
// Inprimaketak, its log holds no grave entry and the declaration is stamped.
#include "common/ctlTextBox.h"
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "main/declarations/ClsPresentacion.h"
#include "main/declarations/F_DECLARACION130.h"
#include "main/declarations/clsDeclaracion.h"
#include "main/declarations/clsDeclarante.h"
#include "main/declarations/tests/presentacionfixture.h"
#include "platform/win/profile.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

class PresentacionPrograma : public PresentacionFixture {
protected:
    void SetUp() override {
        PresentacionFixture::SetUp();
        // The built print module and its page images in place of the stand-in.
        QFile::remove(modimp("RED13014"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(GQ_PROGRAM_DIR "/ModImp/RED13014"), modimp("RED13014")));
        QDir().mkpath(modimp("_WMF"));
        const QDir wmf(QStringLiteral(GQ_PROGRAM_DIR "/ModImp/_WMF"));
        for (const QString& f : wmf.entryList(QDir::Files)) QFile::copy(wmf.filePath(f), modimp("_WMF/") + f);
    }

    // The print options: the place typed and a PDF chosen.
    static int opcionesPdf(QDialog& d) {
        auto* v = dynamic_cast<F_IMPRESORA*>(&d);
        if (!v) {
            ADD_FAILURE() << "another dialog came: " << d.objectName().toStdString();
            return int(QDialog::Rejected);
        }
        v->show();
        for (QLineEdit* e : v->findChildren<QLineEdit*>(QStringLiteral("Txt")))
            if (e->property("Index").toInt() == 0) e->setText(QStringLiteral("BILBAO"));
        for (QRadioButton* r : v->findChildren<QRadioButton*>(QStringLiteral("optOpcionImp")))
            if (r->property("Index").toInt() == 1) r->click();
        for (QPushButton* b : v->findChildren<QPushButton*>(QStringLiteral("cmd")))
            if (b->property("Index").toInt() == 0) b->click();
        return d.result();
    }
    static void teclear(F_DECLARACION130& v, int i, const QString& texto) {
        v.txt(i)->txt()->setText(texto);
        QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(v.txt(i)->txt(), &fuera);
    }

    // A new declaration of the declarant 12345678Z for 2015 2T in its window,
    // its boxes typed as the worked declaration of that year (box 28 1.006,86);
    // the window's print and filing commands run the presentation road.
    void abrirDeclaracionEjemplo(F_DECLARACION130& v) {
        auto declarante = vb::Collection::create();
        ASSERT_TRUE(clsDeclarante(*principal).booBAS_MEM(declarante, "12345678Z"));
        auto declaracion = vb::Collection::create();
        clsDeclaracion(*principal).booNueva(declaracion);
        principal->objGestorObjetos->AsignarValor("DEC130", "EJERCICIO", qint32(2015), declaracion);
        principal->objGestorObjetos->AsignarValor("DEC130", "PERIODO", QStringLiteral("2T"), declaracion);
        v.booAlta = true;
        v.Datos->Add(declarante, "DECLARANTE");
        v.Datos->Add(declaracion, "DEC130");
        v.Presentar = [this](const vb::CollectionPtr& datos, const QString& tipo) {
            resultados << ClsPresentacion::booPresentarDeclaracion(*principal, datos, tipo, "C");
        };
        v.Cargar();
        v.show();
        const std::pair<int, const char*> cajas[] = {{1, "10003,50"}, {2, "5"},    {4, "120"},     {18, "18000"},
                                                     {19, "2"},       {21, "410"}, {6, "3333,33"}, {7, "20"},
                                                     {28, "4002"},    {29, "0,25"}};
        for (const auto& [i, t] : cajas) teclear(v, i, QString::fromLatin1(t));
    }

    QList<bool> resultados;
};

TEST_F(PresentacionPrograma, APrintRunIntoAPdfWithTheBuiltModuleStampsTheDeclaration) {
    F_DECLARACION130 v(*principal, &pantallas);
    ASSERT_NO_FATAL_FAILURE(abrirDeclaracionEjemplo(v));
    avisos.answerDialog(&opcionesPdf);
    v.cmd(2)->click();
    ASSERT_EQ(resultados, QList<bool>{true});
    EXPECT_TRUE(avisos.messages().empty());

    // The PDF in the user's Inprimaketak, holding the declaration.
    const QString pdf = win::profile::readString(ejecucion("VOVPAR.TXT"), "Parametros", "FicheroPDF");
    EXPECT_TRUE(pdf.startsWith(usuario("Inprimaketak/"))) << pdf.toStdString();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    QProcess extraccion;
    extraccion.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    extraccion.waitForFinished(60000);
    const QString t = QString::fromUtf8(extraccion.readAllStandardOutput());
    EXPECT_TRUE(t.contains(QStringLiteral("12345678Z")));
    EXPECT_TRUE(t.contains(QStringLiteral("1.006,86")));

    // The module's log, copied beside the runs' folders, without a grave
    // entry. The folder the run gave the module for its own copies went with
    // the run's folder: the run leaves its four copies and nothing else.
    const QString log = leer(ejecucion("VOVERR.TXT"));
    const QString modulo = win::profile::readString(ejecucion("VOVPAR.TXT"), "VOV", "CarpetaTrabajo");
    EXPECT_EQ(QFileInfo(QFileInfo(modulo).absolutePath()).absolutePath(), usuario("Ejecuciones")) << modulo.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(modulo).absolutePath()));
    EXPECT_EQ(ejecuciones(), soloCopias());
    EXPECT_FALSE(log.isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("GRV"))) << log.toStdString();
    EXPECT_TRUE(QRegularExpression("^P S \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")
                    .match(texto("SELECT IFNULL(DESTINO, '-') || ' ' || IFNULL(DOMICILIACION, '-') || ' ' || "
                                 "IFNULL(FECHA, '-') || ' ' || IFNULL(HORA, '-') FROM [DECLARACION 130]"))
                    .hasMatch());
}

// A PDF the print module cannot write (its name taken by a folder): the run
// ends with grave entries, the main program stamps nothing and shows the log.
TEST_F(PresentacionPrograma, APdfThatCannotBeWrittenStampsNothingAndTheUserSeesTheLog) {
    F_DECLARACION130 v(*principal, &pantallas);
    ASSERT_NO_FATAL_FAILURE(abrirDeclaracionEjemplo(v));
    const QString ocupado = programa + "/ocupado.pdf";
    ASSERT_TRUE(QDir().mkpath(ocupado));
    // The print options: the place typed, a PDF chosen, its name the folder's.
    avisos.answerDialog([&](QDialog& d) {
        d.show();
        for (QLineEdit* e : d.findChildren<QLineEdit*>(QStringLiteral("Txt")))
            if (e->property("Index").toInt() == 0) e->setText(QStringLiteral("BILBAO"));
        for (QRadioButton* r : d.findChildren<QRadioButton*>(QStringLiteral("optOpcionImp")))
            if (r->property("Index").toInt() == 1) r->click();
        for (QLineEdit* e : d.findChildren<QLineEdit*>(QStringLiteral("txtFicPDF"))) e->setText(ocupado);
        for (QPushButton* b : d.findChildren<QPushButton*>(QStringLiteral("cmd")))
            if (b->property("Index").toInt() == 0) b->click();
        return d.result();
    });
    QString log;
    avisos.answerDialog([&](QDialog& d) {
        for (QPlainTextEdit* e : d.findChildren<QPlainTextEdit*>()) log += e->toPlainText();
        return int(QDialog::Rejected);
    });
    v.cmd(2)->click();
    ASSERT_EQ(resultados, QList<bool>{false});

    // The user saw the module's log, its grave entry naming the PDF.
    EXPECT_TRUE(log.contains(QStringLiteral("GRV"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("No se ha podido escribir el fichero"))) << log.toStdString();
    EXPECT_TRUE(QFileInfo(ocupado).isDir());
    // No stamp.
    EXPECT_EQ(texto("SELECT IFNULL(DESTINO, '-') || ' ' || IFNULL(FECHA, '-') FROM [DECLARACION 130]"),
              QStringLiteral("- -"));
}

}  // namespace
