/*
 * Drives the document viewer through its toolbar and page buttons, with dialogs and message boxes
 * answered by a handler instead of a person. A test builds a Visor, which prepares the database,
 * the library and sample archives, puts a viewer on it and checks titles, page texts, files or
 * printed output. Scripted answers are queued before the click that raises the dialog, because the
 * click returns only when the dialog is done. The last test uses a handler of its own that closes
 * the viewer while a page is being drawn.
 */
#include "FixturaPreview.h"
#include "libs/print/core/B_Impresion.h"
#include "libs/print/core/clsB64.h"
#include "libs/print/documents/F_DOC_VOV.h"
#include "libs/print/documents/F_LISTA_PAGINAS.h"
#include "libs/print/documents/F_OPCIMP.h"
#include "libs/print/documents/ServicioCompresionZip.h"
#include "libs/print/documents/VistaPagina.h"
#include "libs/print/documents/clsDocVOV.h"
#include "libs/print/documents/clsGesDocVOV.h"

#include "common/BFG_FINI.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

using MotorImpresion::F_DOC_VOV;
using MotorImpresion::F_OPCIMP;
using MotorImpresion::VistaPagina;
using testsupport::readFile;

namespace {

// A manager with a started processor, our ZIP service, the layouts, a library
// of the pages' pictures, and document files of 1, 3 and 5 pages.
struct Visor {
    // Declared first and so destroyed last: the other members work on its database and its
    // temporary folder.
    fixturapreview::Documento base;
    std::shared_ptr<ClsProcesadorImpresion> pi;
    clsGesDocVOV gestor;
    QString lib, uno, tres, cinco;

    explicit Visor(const QString& idioma = "C") : base(idioma) {
        pi = std::shared_ptr<ClsProcesadorImpresion>(base.def.maestro("130", idioma).release());
        base.def.db->ExecuteScript(QString::fromUtf8(readFile(GQ_SOURCE_DIR "/data/DU130R14/fichero_telematico.sql")));
        // The manager gets the database once the script has run; booCargarDeFicheroVOV later asks
        // it for the layout FORMATO_VOV.
        gestor.objDTB(base.def.db);
        gestor.objPI(pi);
        gestor.objInterfaz(std::make_shared<ServicioCompresionZip>(&gestor.objRegistro()));
        lib = base.def.tmp.path("lib");
        gestor.strBiblioteca(lib);
        gestor.strArchivoINI(base.def.tmp.path("VISOR.INI"));
        gestor.strCarpetaLog(base.def.tmp.path("logs"));
        QDir().mkpath(base.def.tmp.path("logs"));
        QDir().mkpath(base.def.tmp.path("docs"));
        // The pictures must be in the library before the guardar calls below, whose documents name
        // them by page: P1.SVG to P5.SVG.
        for (int i = 1; i <= 5; ++i)
            base.def.tmp.file(QStringLiteral("lib/RED13014/1.0/P%1.SVG").arg(i),
                              fixtura::paginaSvg(QStringLiteral("Hoja %1").arg(i)));
        uno = guardar("UNO.VOV", 1);
        tres = guardar("TRES.VOV", 3);
        cinco = guardar("CINCO.VOV", 5);
    }

    // Gives one DOC record, then a PAG and a CAM record for each page, so 3 pages make 7 records.
    // marca ends up in both the page description and the printed text, which lets a test tell
    // apart documents that are otherwise alike.
    static QStringList registros(int paginas, const QString& marca = QString()) {
        QStringList r = {"DOC: CODIGO_APLICACION='RED13014' VERSION_APLICACION='1.0'"};
        for (int i = 1; i <= paginas; ++i) {
            // The first arg fills every %1 with the page number, and the second puts the mark in
            // %2.
            r << QStringLiteral("PAG: COD_PAGINA='P%1' PREIMPRESO_WMF='P%1.SVG' NUM_HOJA='%1' DESCRIPCION='Hoja %1%2' ORIENTACION=''")
                     .arg(i)
                     .arg(marca);
            r << QStringLiteral("CAM: PX='1500' PY='2000' VALOR='Pagina %1%2' TIPO='TXT'").arg(i).arg(marca);
        }
        return r;
    }

    // Saves through the manager's own compression service, so the files opened by the tests have
    // passed through the real writer. A failed save is reported but the path is still returned.
    QString guardar(const QString& nombre, int paginas) {
        clsDocVOV d;
        for (const QString& r : registros(paginas)) d.booAgregarRegistroImpresion(r);
        const QString ruta = base.def.tmp.path("docs/" + nombre);
        EXPECT_TRUE(d.booGuardar(ruta, gestor));
        return ruta;
    }

    // A text variant file of the given documents (each of 1 page, marked by its number).
    QString kvx(const QString& nombre, int documentos) {
        // With documentos at 0 only the IMPRESOS pair is written, which makes a valid archive
        // without a single document. Each other number adds a REG block with 3 SUBREG lines, the
        // records of a one-page document.
        QByteArray texto = "<IMPRESOS>\r\n";
        for (int n = 1; n <= documentos; ++n) {
            texto += "<REG NAME='" + QByteArray::number(n) + "'>\r\n";
            for (const QString& r : registros(1, QStringLiteral(" doc %1").arg(n)))
                texto += "<SUBREG>" + r.toLatin1() + "</SUBREG>\r\n";
            texto += "</REG>\r\n";
        }
        texto += "</IMPRESOS>\r\n";
        const QString claro = base.def.tmp.file("kvx.txt", texto);
        // Encoded first and compressed second, because booCargar undoes the steps the other way
        // round: it decompresses, then decodes.
        clsB64 b;
        b.booInicializarModoVeskor();
        EXPECT_TRUE(b.booCodificarFichero(claro, base.def.tmp.path("kvx.b64"), true));
        auto p = vb::Collection::create();
        p->Add(base.def.tmp.path("kvx.b64"), "FICHERO");
        const QString ruta = base.def.tmp.path("docs/" + nombre);
        p->Add(ruta, "FIC_ZIP");
        vb::CollectionPtr log;
        EXPECT_TRUE(ServicioCompresionZip().booEjecutarServicio("ZIP", "COMPRIMIR", p, log));
        return ruta;
    }

    // The viewer keeps a plain pointer to gestor, so the Visor must outlive it; the tests declare
    // the Visor first for that. The document is opened before Show, and no callback is given for
    // the closing.
    std::unique_ptr<F_DOC_VOV> abrir(const QString& fichero) {
        auto v = std::make_unique<F_DOC_VOV>();
        v->objGesDoc = &gestor;
        EXPECT_TRUE(v->booAbrirDocumento(fichero, false));
        v->Show(nullptr);
        return v;
    }
};

// Finds a button by its Key property, case included, which holds in both languages while the
// caption changes. A missing key records a failure and returns null.
QAction* boton(F_DOC_VOV& v, const char* clave) {
    for (QAction* a : v.Toolbar1()->actions())
        if (a->property("Key").toString() == QLatin1String(clave)) return a;
    ADD_FAILURE() << "no button " << clave;
    return nullptr;
}

QString pagina(F_DOC_VOV& v) { return v.Vista().txtPagina->text(); }

// Answers the next file dialog with a file, or cancels it (an empty name).
void elegirFichero(ui::ScriptedHandler& h, const QString& fichero, QString* carpeta = nullptr) {
    // The answer runs later, when the dialog opens, so the name is captured by value; the variable
    // behind carpeta has to live until then.
    h.answerDialog([fichero, carpeta](QDialog& d) {
        auto& dlg = static_cast<QFileDialog&>(d);
        // Read before selectFile, which can move the dialog to the folder of the chosen file; what
        // counts is where the dialog started.
        if (carpeta) *carpeta = dlg.directory().absolutePath();
        if (fichero.isEmpty()) return int(QDialog::Rejected);
        dlg.selectFile(fichero);
        return int(QDialog::Accepted);
    });
}

}  // namespace

// The viewer on a virtual display in both languages, and a one-page document.
TEST(VisorDocumentos, Mostrar) {
    for (const char* idioma : {"C", "E"}) {
        SCOPED_TRACE(idioma);
        Visor s(idioma);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        auto v = s.abrir(s.tres);
        QApplication::processEvents();
        // Expected captions come from the message texts of the same language, so one set of checks
        // serves both.
        const auto msg = apoyo::mensajes(idioma);
        EXPECT_EQ(boton(*v, "ABRIR")->text(), msg->strMensaje("TLB_CAP_ABRIR"));
        EXPECT_EQ(boton(*v, "SALIR")->toolTip(), msg->strMensaje("TLB_SALIR"));
        EXPECT_EQ(v->windowTitle(), s.tres) << "the file's full path after a page load";
        EXPECT_EQ(pagina(*v), "1 / 3");
        EXPECT_FALSE(v->Vista().picArriba->isVisible());
        EXPECT_EQ(v->Vista().cmd[1]->text(), msg->strMensaje("CERRAR"));
        // Button 2 goes one page forward, from '1 / 3' to '2 / 3'.
        v->Vista().cmdPaginacion[2]->click();
        EXPECT_EQ(pagina(*v), "2 / 3");
        EXPECT_EQ(v->Vista().lblDescripcionHoja->text(), "Hoja 2");
        apoyo::retratar(*v, QStringLiteral("F_DOC_VOV_%1").arg(idioma));
        v->close();
        auto u = s.abrir(s.uno);
        // The single page is both first and last, so none of the four movement buttons has
        // anywhere to go.
        for (int i : {0, 1, 2, 3}) EXPECT_FALSE(u->Vista().cmdPaginacion[i]->isEnabled()) << i;
        u->close();
        EXPECT_TRUE(h.messages().empty());
    }
}

// Opening files from the toolbar, case by case.
TEST(VisorDocumentos, Abrir) {
    Visor s;
    const QString varios = s.kvx("VARIOS.KVX", 3);
    const QString vacio = s.kvx("VACIO.KVX", 0);
    // Plain text under a VOV name: the load already fails at decompression.
    const QString danado = s.base.def.tmp.file("docs/DANADO.VOV", "no es un archivo");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = s.abrir(s.tres);
    const auto msg = apoyo::mensajes("C");
    struct Caso {
        const char* nombre;
        QString fichero;
        // nullopt stands for a cancelled question, an empty string for one confirmed without
        // typing anything; both are tried.
        std::optional<QString> respuesta;  // to the document number question, when asked
        bool preguntado;
        // Null when no box is expected; an empty string stands for the load error text, which is
        // put together in the loop because it holds the path.
        const char* caja;
        bool abierto;
        QString titulo;
    };
    // The cases run in this order on one viewer, so a refused file leaves the title of the last
    // one opened: after 'uno' the empty and the damaged file still show s.cinco. Moving a case
    // changes the titles expected after it.
    const Caso casos[] = {
        {"varios, el 2", varios, "2", true, nullptr, true, varios},
        {"varios, 0", varios, "0", true, nullptr, false, varios},
        {"varios, 4", varios, "4", true, nullptr, false, varios},
        {"varios, vacio", varios, "", true, nullptr, false, varios},
        {"varios, cancelado", varios, std::nullopt, true, nullptr, false, varios},
        {"uno", s.cinco, std::nullopt, false, nullptr, true, s.cinco},
        {"sin documentos", vacio, std::nullopt, false, "No se pudo cargar ningún documento del archivo.", false, s.cinco},
        {"dañado", danado, std::nullopt, false, "", false, s.cinco},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Drops what earlier cases recorded; otherwise the count of inputs below would add up from
        // case to case.
        h.clear();
        elegirFichero(h, c.fichero);
        if (c.preguntado) h.answerInput(c.respuesta);
        if (c.caja) h.answerMessage(ui::Answer::OK, *c.caja ? QString::fromUtf8(c.caja)
                                                            : msg->strMensaje("ERROR_CARGA") + "\r\n" + danado);
        boton(*v, "ABRIR")->trigger();
        EXPECT_EQ(h.inputs().size(), c.preguntado ? 1u : 0u);
        if (c.preguntado) {
            EXPECT_EQ(h.inputs()[0].title, "Abrir Documento");
        }
        EXPECT_EQ(v->windowTitle(), c.titulo);
        if (QString(c.nombre) == "varios, el 2") {
            // The mark in the description proves that the second document was opened, as all three
            // have a page 'Hoja 1'.
            EXPECT_EQ(v->Vista().lblDescripcionHoja->text(), "Hoja 1 doc 2");
        }
        EXPECT_EQ(pagina(*v).left(3), "1 /");
    }
    // The folder opened from is remembered, even for a failed load; the next dialog starts there.
    EXPECT_EQ(BFG_FINI::strLeerValorINI(s.gestor.strArchivoINI(), "Opciones", "CarpetaAbrir", ""),
              s.base.def.tmp.path("docs"));
    QString inicio;
    elegirFichero(h, QString(), &inicio);
    boton(*v, "ABRIR")->trigger();
    EXPECT_EQ(inicio, s.base.def.tmp.path("docs"));
    // Only loading, before the window shows, still asks for the document.
    F_DOC_VOV oculto;
    oculto.objGesDoc = &s.gestor;
    h.answerInput(QString("3"));
    EXPECT_TRUE(oculto.booAbrirDocumento(varios, false));
    EXPECT_EQ(oculto.Vista().txtPagina->text(), "0 ") << "no control touched";
    v->close();
}

// Save as: typed names kept, an existing file only with a Yes, a failed save keeps the name.
TEST(VisorDocumentos, GuardarComo) {
    Visor s;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = s.abrir(s.tres);
    const QString nuevo = s.base.def.tmp.path("guardados/COPIA");
    QDir().mkpath(s.base.def.tmp.path("guardados"));
    elegirFichero(h, nuevo);
    boton(*v, "GUARDAR")->trigger();
    EXPECT_TRUE(QFile::exists(nuevo)) << "saved exactly as typed";
    EXPECT_EQ(v->windowTitle(), nuevo);
    EXPECT_EQ(pagina(*v), "1 / 3");
    const QByteArray antes = readFile(nuevo);
    elegirFichero(h, nuevo);
    h.answerMessage(ui::Answer::No, apoyo::mensajes("C")->strMensaje("ARCHIVO_EXISTENTE"));
    boton(*v, "GUARDAR")->trigger();
    EXPECT_EQ(readFile(nuevo), antes);
    // Without a compression service the archive cannot be written, and the title must stay with
    // the last file that was saved.
    s.gestor.objInterfaz(nullptr);  // the save now fails
    elegirFichero(h, s.base.def.tmp.path("guardados/OTRA.VOV"));
    boton(*v, "GUARDAR")->trigger();
    EXPECT_EQ(v->windowTitle(), nuevo);
    // A remembered save folder that is gone: the dialog starts in the home folder.
    QDir(s.base.def.tmp.path("guardados")).removeRecursively();
    QString inicio;
    elegirFichero(h, QString(), &inicio);
    boton(*v, "GUARDAR")->trigger();
    EXPECT_EQ(inicio, QDir::homePath());
    v->close();
}

// With no printer installed printing says why instead of asking for options.
TEST(VisorDocumentos, ImprimirSinImpresora) {
    Visor s;
    print::printers::ScopedStandIns ninguna({}, QString());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = s.abrir(s.cinco);
    // Clears what opening the file may have recorded, so that exactly one message can be asked for
    // below.
    h.clear();
    h.answerMessage(ui::Answer::OK, "No hay ninguna impresora instalada.");
    boton(*v, "IMPRIMIR")->trigger();
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, v->windowTitle());
    EXPECT_TRUE(h.dialogs().empty());
}

// Printing on a test printer, read back job by job.
TEST(VisorDocumentos, Imprimir) {
    Visor s;
    testsupport::TempFolder tmp;
    print::printers::ScopedStandIns impresoras({{"Oficina", tmp.path("oficina.pdf")}}, "Oficina");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    auto v = s.abrir(s.cinco);
    QStringList trabajos;
    v->ImprimirPagina = [&](ClsProcesadorImpresion& pi, const vb::CollectionPtr& doc, const vb::CollectionPtr& pag,
                            const QString& impresora, bool noValido, const QString& carpeta) {
        // Every job writes to the same PDF. Removing it first means the text read back belongs to
        // this page and not to an earlier one.
        QFile::remove(tmp.path("oficina.pdf"));
        B_Impresion::ImprimirPaginaMemorizadaImpresora(pi, doc, pag, impresora, noValido, carpeta);
        trabajos << fixturapreview::textoPDF(tmp.path("oficina.pdf"));
    };
    // Queues the answer for one options window. A null rango leaves the page choice as offered,
    // which the first job shows to be the current page; otherwise option 2 is chosen and the range
    // typed. Button 0 confirms.
    auto opciones = [&](const char* copias, const char* rango) {
        h.answerDialog([copias, rango](QDialog& o) {
            o.show();
            apoyo::ctl<QLineEdit>(o, "txtCopias")->setText(copias);
            if (rango) {
                apoyo::ctl<QRadioButton>(o, "optOpciones", 2)->click();
                apoyo::ctl<QLineEdit>(o, "txtRango")->setText(rango);
            }
            static_cast<F_OPCIMP&>(o).cmd_Click(0);
            return o.result();
        });
    };
    // Typing the number alone does not turn the page; the Return key sent next does. sendEvent
    // delivers it at once, so page 4 is current when printing starts.
    v->Vista().txtPagina->setText("4");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(v->Vista().txtPagina, &enter);
    opciones("1", nullptr);
    boton(*v, "IMPRIMIR")->trigger();
    ASSERT_EQ(trabajos.size(), 1);
    EXPECT_TRUE(trabajos[0].contains("Pagina 4"));
    trabajos.clear();
    opciones("2", "2, 5");
    v->Vista().cmdPaginacion[4]->click();
    // Two pages in two copies make 2 x 2 = 4 jobs. They come out as whole sets, 2 5 2 5, not as 2
    // 2 5 5.
    ASSERT_EQ(trabajos.size(), 4);
    const char* orden[] = {"Pagina 2", "Pagina 5", "Pagina 2", "Pagina 5"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(trabajos[i].contains(orden[i])) << i;
        EXPECT_FALSE(trabajos[i].contains("Ejemplar no válido")) << i;
    }
    trabajos.clear();
    // Zero copies is accepted by the window but yields no job.
    opciones("0", nullptr);
    boton(*v, "IMPRIMIR")->trigger();
    EXPECT_TRUE(trabajos.isEmpty());
    // After the missing-page message the toolbar still finds and prints.
    h.answerMessage(ui::Answer::OK, "No se puede cargar la página 9.");
    // The file has five pages, so page 9 fails with a message. Confirming the page list without
    // choosing another entry then comes back to page 4, the last one shown.
    v->Vista().CargarPagina(9, false);
    h.answerDialog([](QDialog& p) {
        p.show();
        static_cast<MotorImpresion::F_LISTA_PAGINAS&>(p).cmd_Click(0);
        return p.result();
    });
    boton(*v, "BUSCAR")->trigger();
    EXPECT_EQ(pagina(*v), "4 / 5");
    opciones("1", nullptr);
    boton(*v, "IMPRIMIR")->trigger();
    EXPECT_EQ(trabajos.size(), 1);
    v->close();
}

// The preview call waits for the viewer, which a timer closes from inside the wait.
TEST(VisorDocumentos, Previsualizar) {
    Visor s;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.setLenient();  // the load boxes of the two missing files
    bool mostrado = false;
    s.gestor.booLogActivo(true);
    s.gestor.alMostrarVisor = [&](F_DOC_VOV& v) {
        // With a delay of 0 the timer fires as soon as the wait inside PrevisualizarDocumento
        // handles events, so the close comes from within that loop and must end it.
        QTimer::singleShot(0, &v, [&] {
            mostrado = v.isVisible();
            EXPECT_EQ(v.objDocVOV(), nullptr) << "the empty viewer";
            v.close();
        });
    };
    s.gestor.PrevisualizarDocumento(s.base.def.tmp.path("no1.vov"), s.base.def.tmp.path("no2.vov"));
    // True only if the timer ran before the call returned, which shows that the call did wait.
    EXPECT_TRUE(mostrado);
    EXPECT_TRUE(s.gestor.objRegistro().booLogActivo()) << "the switch stays on";
    ColDocumentosVOV docs;
    ASSERT_TRUE(s.gestor.booCargar(s.tres, docs));
    EXPECT_GT(readFile(s.base.def.tmp.path("logs/VOV-LOAD.LOG")).size(), 0);
}

namespace {

// Answers every box, asking the viewer to close while the box is up.
class CerrarDuranteElAviso : public ui::Handler {
public:
    // While this is null the handler just answers OK and closes nothing.
    QWidget* ventana = nullptr;
    bool seguiaAbierta = false;
    ui::Answer messageBox(const ui::MessageRequest&) override {
        if (ventana) {
            ventana->close();
            // Read straight after close: still visible means that the viewer refused to close
            // while the box was up.
            seguiaAbierta = ventana->isVisible();
        }
        return ui::Answer::OK;
    }
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return QDialog::Rejected; }
};

}  // namespace

TEST(VisorDocumentos, CierreDuranteElDibujo) {
    Visor s;
    bool cerrado = false;
    auto v = std::make_unique<F_DOC_VOV>();
    v->objGesDoc = &s.gestor;
    {
        ui::ScriptedHandler h;
        // This handler serves the loading only; it goes at the end of the block, before the
        // closing handler takes its place.
        ui::ScopedHandler scope(h);
        ASSERT_TRUE(v->booAbrirDocumento(s.tres, false));
        v->Show([&] { cerrado = true; });
    }
    // Gone after the load, which put the file's pictures in the library.
    QFile::remove(s.lib + "/RED13014/1.0/P2.SVG");
    CerrarDuranteElAviso avisos;
    avisos.ventana = v.get();
    // avisos is a local object, so the earlier handler is put back by hand right after the click,
    // before any later box could reach it.
    ui::Handler* antes = &ui::handler();
    ui::setHandler(&avisos);
    // Page 2 has lost its picture, so drawing it raises a box, and the handler tries to close the
    // viewer from inside that box.
    v->Vista().cmdPaginacion[2]->click();
    ui::setHandler(antes);
    EXPECT_TRUE(avisos.seguiaAbierta) << "no unload while a page is drawn";
    EXPECT_TRUE(v->booActivo());
    EXPECT_EQ(v->Vista().colPaginaMostrada, nullptr);
    // With the drawing over, the same close now goes through and runs the callback given to Show.
    v->close();
    EXPECT_TRUE(cerrado);
    EXPECT_FALSE(v->booActivo());
}
