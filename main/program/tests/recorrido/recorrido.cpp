// The road of a user through the real program: GQ130_2014's own main() (the
// start, the main window and its wiring), with a script in place of the user
// that answers every box and dialog and works the windows. It runs where the
// test puts it, as whichever user the test starts it as, and writes down what
// it saw; the test reads the files the road left.
//
//   gq_program_recorrido INFORME [--red CARPETA] [--alta NIF NOMBRE] [--ayuda]
//                        [--leer NIF] [--abrir NIF] [--renombrar NIF NOMBRE]
//                        [--retener NIF SENAL ESPERA] [--senal FICHERO] [--esperar FICHERO]
//                        [--imprimir NIF] [--internet NIF] [--seleccion]
//                        [--barrera CARPETA N] [--capturas CARPETA]
//
// --red answers a first start with a network installation in that folder.
// --leer, --abrir, --renombrar, --retener, --senal and --esperar are steps taken
// in the order given, after the altas and before the prints: --leer opens the
// declarant list afresh and writes down the declarant's row; --abrir opens the
// declarant's record and closes it; --renombrar gives it a new name and saves;
// --retener keeps its record open, having made the file SENAL, until the file
// ESPERA is there; --senal makes a file and --esperar waits for one, so that
// drivers of several accounts take turns on one network folder.
//
// --alta (one or more) makes the declarant and a declaration of the second quarter through
// the windows; --imprimir/--internet open that declarant's declaration and
// print it into a PDF or file it; --seleccion prints and files every
// declaration from the print-and-internet selection screen; --barrera waits,
// with the print options open (the run's folder already taken), until N
// drivers have reached the same folder, and notes the run's folder it holds. The user keeps a copy of each PDF made
// in "guardados" beside the report, and leaves the program as it asks: the
// lists closed, then the main window. --capturas saves a picture of every
// window the road meets, for a person to look at.
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "libs/filing/manager/F_AVISOFORMAPAGO.h"
#include "libs/help/F_INTERNET.h"
#include "main/declarations/F_DECLARACION130.h"
#include "main/declarations/F_DECLARACION_LISTA.h"
#include "main/declarations/F_DECLARANTE.h"
#include "main/declarations/F_DECLARANTE_LISTA.h"
#include "main/declarations/F_PERIODO.h"
#include "common/ctlTextBox.h"
#include "main/shell/F_RUTA_BD.h"
#include "main/shell/CarpetaEjecucion.h"
#include "main/shell/Mdi.h"
#include "main/shell/RutasPrograma.h"
#include "platform/ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

int gq130_programa_main(int argc, char** argv);

namespace {

struct Orden {
    QString informe;
    // The declarants to make: NIF and name.
    QList<std::pair<QString, QString>> altas;
    bool ayuda = false;
    QString imprimir, internet;
    bool seleccion = false;
    QString capturas;
    QString barrera;
    int participantes = 0;
    QString red;
    // The steps taken in order: the option's name and its arguments.
    QList<QStringList> pasos;
};

Orden g_orden;
QStringList g_informe;
// The declarant the declarant window is making now.
std::pair<QString, QString> g_alta;
// The PDF the last print options named, and how many the user has kept.
QString g_pdf;
int g_copias = 0;
// The declaration window's work, set for the one the road opens next.
std::function<void(F_DECLARACION130&)> g_enDeclaracion;
// The declarant window's work when the road opens an existing declarant.
std::function<void(F_DECLARANTE&)> g_enDeclarante;

void anotar(const QString& linea) {
    g_informe << linea;
    QFile f(g_orden.informe);
    if (f.open(QIODevice::Append)) f.write(linea.toUtf8() + '\n');
}

template <typename T>
T* hijo(QWidget& w, const char* nombre, int indice = -1) {
    for (T* c : w.findChildren<T*>(QString::fromLatin1(nombre)))
        if (indice < 0 || c->property("Index").toInt() == indice) return c;
    anotar(QStringLiteral("FALTA|%1|%2(%3)").arg(w.objectName(), QString::fromLatin1(nombre)).arg(indice));
    return nullptr;
}

void teclear(ctlTextBox* caja, const QString& texto) {
    if (!caja) return;
    QLineEdit* e = caja->txt();
    e->selectAll();
    e->insert(texto);
    QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &fuera);
}

// Waits until every driver of the road has come this far: a file each in the
// shared folder, the print options accepted only when all are there.
void barrera() {
    if (g_orden.barrera.isEmpty()) return;
    QDir().mkpath(g_orden.barrera);
    QFile yo(QDir(g_orden.barrera).filePath(QString::number(QCoreApplication::applicationPid())));
    yo.open(QIODevice::WriteOnly);
    yo.close();
    // A driver that never comes (it failed before) does not hold the others for ever.
    QElapsedTimer espera;
    espera.start();
    while (QDir(g_orden.barrera).entryList(QDir::Files).size() < g_orden.participantes) {
        if (espera.hasExpired(60000)) {
            anotar(QStringLiteral("BARRERA|agotada"));
            return;
        }
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    anotar(QStringLiteral("BARRERA|pasada"));
    // This program's run folders (named with its process), with their lock files, held now.
    const QDir ejecuciones(RutasPrograma::strCarpetaEjecuciones(RutasPrograma::strCarpetaLocal()));
    const QString pid = QStringLiteral("-%1-").arg(QCoreApplication::applicationPid());
    for (const QString& c : ejecuciones.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (c.contains(pid))
            anotar(QStringLiteral("EJECUCION|%1|%2").arg(c).arg(
                QFileInfo::exists(CarpetaEjecucion::strBloqueo(ejecuciones.filePath(c))) ? QStringLiteral("bloqueo")
                                                                                         : QStringLiteral("sin bloqueo")));
}

// A picture of the window as the user sees it, when the road is asked for them.
void capturar(QWidget& w, const QString& sufijo = QString()) {
    if (g_orden.capturas.isEmpty()) return;
    static int n = 0;
    w.show();
    QCoreApplication::processEvents();
    QDir().mkpath(g_orden.capturas);
    w.grab().save(QDir(g_orden.capturas).filePath(QStringLiteral("%1-%2%3.png").arg(++n, 2, 10, QLatin1Char('0')).arg(w.objectName(), sufijo)));
}

// The worked declaration of fiscal year 2015, box by box (box 28: 1.006,86).
void rellenar(F_DECLARACION130& v) {
    const std::pair<int, const char*> cajas[] = {{1, "10003,50"}, {2, "5"},       {4, "120"}, {18, "18000"},
                                                 {19, "2"},       {21, "410"},    {6, "3333,33"}, {7, "20"},
                                                 {28, "4002"},    {29, "0,25"}};
    for (const auto& [i, t] : cajas) teclear(v.txt(i), QString::fromLatin1(t));
}

// The print options: the place, and a PDF for the form or for the filing's summary sheet.
int opcionesImpresion(F_IMPRESORA& v) {
    // The run has taken its own folder by now: every driver's run holds one at once.
    barrera();
    v.show();
    if (v.booImpresion())
        if (QLineEdit* lugar = hijo<QLineEdit>(v, "Txt", 0)) lugar->setText(QStringLiteral("BILBAO"));
    if (QRadioButton* pdf = hijo<QRadioButton>(v, "optOpcionImp", 1); pdf && pdf->isEnabled()) pdf->click();
    capturar(v, QStringLiteral("-pdf"));
    if (QPushButton* aceptar = hijo<QPushButton>(v, "cmd", 0)) aceptar->click();
    // What the run was given, once accepted: the PDF and, filing, the filing file.
    g_pdf = v.strValorParametro(QStringLiteral("FICPDF")).trimmed();
    anotar(QStringLiteral("OPCIONES|%1|%2|%3")
               .arg(v.booImpresion() ? QStringLiteral("P") : QStringLiteral("I"), g_pdf,
                    v.booImpresion() ? QString() : v.strValorParametro(QStringLiteral("FIN"))));
    return v.result();
}

// The user keeps a copy of each run's PDF: the next run of the same declaration
// writes the same name.
void guardarPdf(const QString& etiqueta) {
    if (g_pdf.isEmpty() || !QFileInfo::exists(g_pdf)) return;
    const QString copia = QFileInfo(g_orden.informe).dir().filePath(
        QStringLiteral("guardados/%1-%2-%3.pdf").arg(QFileInfo(g_orden.informe).completeBaseName()).arg(++g_copias).arg(etiqueta));
    QDir().mkpath(QFileInfo(copia).path());
    if (QFile::copy(g_pdf, copia)) anotar(QStringLiteral("PDF|%1|%2").arg(etiqueta, copia));
    g_pdf.clear();
}

class Guion : public ui::Handler {
public:
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        // One line each: a line break ("\r\n" or "\n") written as a blank.
        QString texto = r.text;
        texto.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        anotar(QStringLiteral("CAJA|%1|%2").arg(r.title, texto));
        // A new user asked for last year's data: yes, then the search is given up (there is none).
        if (r.text.contains(QStringLiteral("ejercicio anterior"))) return ui::Answer::Yes;
        switch (r.buttons) {
        case ui::Buttons::YesNo:
        case ui::Buttons::YesNoCancel: return ui::Answer::Yes;
        case ui::Buttons::RetryCancel: return ui::Answer::Cancel;
        case ui::Buttons::AbortRetryIgnore: return ui::Answer::Abort;
        default: return ui::Answer::OK;
        }
    }
    std::optional<QString> inputBox(const ui::InputRequest& r) override {
        anotar(QStringLiteral("ENTRADA|%1|%2").arg(r.title, r.prompt));
        return r.defaultText;
    }
    int execDialog(QDialog& d) override {
        anotar(QStringLiteral("VENTANA|%1|%2").arg(d.objectName(), d.windowTitle()));
        capturar(d);
        if (auto* v = dynamic_cast<F_IMPRESORA*>(&d)) return opcionesImpresion(*v);
        if (auto* v = dynamic_cast<F_AVISOFORMAPAGO*>(&d)) {
            v->Cmd_Click(0);
            return d.result();
        }
        if (auto* v = dynamic_cast<F_INTERNET*>(&d)) {
            v->show();
            QCoreApplication::processEvents();
            // The page the viewer shows (its own history starts with the user's first link).
            const QString pagina = v->Explorador() ? v->Explorador()->source().toLocalFile() : QString();
            const QString texto = v->Explorador() ? v->Explorador()->toPlainText() : QString();
            anotar(QStringLiteral("AYUDA|%1|%2").arg(pagina, QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(200)));
            v->reject();
            return v->result();
        }
        if (auto* v = dynamic_cast<F_DECLARANTE*>(&d); v && g_enDeclarante) {
            v->show();
            const auto trabajo = std::move(g_enDeclarante);
            g_enDeclarante = nullptr;
            trabajo(*v);
            if (v->isVisible()) v->reject();
            return d.result();
        }
        if (auto* v = dynamic_cast<F_DECLARANTE*>(&d)) {
            v->show();
            teclear(v->txt(0), g_alta.first);
            teclear(v->txt(1), g_alta.second);
            const QStringList iban{"76", "2077", "0024", "0031", "0257", "5766"};
            for (int i = 7; i >= 2; --i) teclear(v->txt(i), iban.at(i - 2));
            v->cmd(0)->click();
            return d.result();
        }
        if (auto* v = dynamic_cast<F_PERIODO*>(&d)) {
            v->show();
            v->CboPeriodo()->setCurrentIndex(1);  // the second quarter
            v->Cmd(0)->click();
            return d.result();
        }
        if (auto* v = dynamic_cast<F_DECLARACION130*>(&d)) {
            v->show();
            if (g_enDeclaracion) g_enDeclaracion(*v);
            g_enDeclaracion = nullptr;
            if (v->isVisible()) capturar(*v, QStringLiteral("-despues"));
            v->cmd(1)->click();  // close
            return d.result();
        }
        if (d.objectName() == QLatin1String("F_SELECCION")) return seleccion(d);
        // The search for last year's user database: what it proposes, then cancelled.
        if (d.objectName() == QLatin1String("F_BUSCAR_BD")) {
            d.show();
            const QLabel* texto = hijo<QLabel>(d, "Lbl", 0);
            const QLineEdit* ruta = hijo<QLineEdit>(d, "Txt", 0);
            anotar(QStringLiteral("BUSCAR|%1|%2").arg(texto ? texto->text() : QString(), ruta ? ruta->text() : QString()));
            if (QPushButton* cancelar = hijo<QPushButton>(d, "Cmd", 2)) cancelar->click();
            return d.result();
        }
        // The first start's choice of installation: a local one, or the network folder asked for.
        if (d.objectName() == QLatin1String("F_RED")) {
            if (!g_orden.red.isEmpty())
                for (auto* r : d.findChildren<QRadioButton*>())
                    if (r->text() == QStringLiteral("Instalación en Red")) r->click();
            for (auto* b : d.findChildren<QPushButton*>(QStringLiteral("Cmd"))) b->click();
            return d.result();
        }
        if (auto* v = dynamic_cast<F_RUTA_BD*>(&d)) {
            v->show();
            if (QLineEdit* ruta = v->findChild<QLineEdit*>()) ruta->setText(g_orden.red);
            v->PulsarBoton(1);
            return d.result();
        }
        // Anything else (the e-filing prompt, a log shown): closed, nothing opened.
        return int(QDialog::Rejected);
    }

private:
    // The selection screen: every row chosen, printed and then filed.
    int seleccion(QDialog& d) {
        d.show();
        QCoreApplication::processEvents();
        if (auto* todas = d.findChild<QPushButton*>(QStringLiteral("cmdSelAll"))) todas->click();
        capturar(d, QStringLiteral("-todas"));
        for (int boton : {1, 2}) {
            anotar(QStringLiteral("SELECCION|") + (boton == 1 ? QStringLiteral("P") : QStringLiteral("I")));
            if (QPushButton* b = hijo<QPushButton>(d, "cmd", boton)) b->click();
            QCoreApplication::processEvents();
            guardarPdf(boton == 1 ? QStringLiteral("P") : QStringLiteral("I"));
            if (auto* todas = d.findChild<QPushButton*>(QStringLiteral("cmdSelAll"))) todas->click();
        }
        return int(QDialog::Rejected);
    }
};

Mdi* ventanaPrincipal() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mdi = dynamic_cast<Mdi*>(w)) return mdi;
    return nullptr;
}

// A window the user sees: one closed a moment ago lingers until the event loop turns.
template <typename T>
T* ventanaHija(Mdi& mdi) {
    for (QMdiSubWindow* s : mdi.area()->subWindowList())
        if (auto* v = dynamic_cast<T*>(s->widget()); v && s->isVisible()) return v;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* v = dynamic_cast<T*>(w); v && v->isVisible()) return v;
    return nullptr;
}

// The declarant's row chosen in the declarant list, its declarations opened.
F_DECLARACION_LISTA* declaraciones(Mdi& mdi, const QString& nif) {
    F_DECLARANTE_LISTA* lista = ventanaHija<F_DECLARANTE_LISTA>(mdi);
    if (!lista) {
        mdi.ListaDeclarantes();
        lista = ventanaHija<F_DECLARANTE_LISTA>(mdi);
    }
    if (!lista) {
        anotar(QStringLiteral("FALTA|F_DECLARANTE_LISTA"));
        return nullptr;
    }
    QCoreApplication::processEvents();
    // The row clicked, as the user picks a declarant among several.
    bool elegido = false;
    if (auto* arbol = lista->findChild<QTreeWidget*>()) {
        for (int i = 0; i < arbol->topLevelItemCount() && !elegido; ++i) {
            QTreeWidgetItem* fila = arbol->topLevelItem(i);
            for (int c = 0; c < fila->columnCount() && !elegido; ++c) {
                if (fila->text(c).trimmed() != nif) continue;
                arbol->setCurrentItem(fila);
                emit arbol->itemClicked(fila, c);
                elegido = true;
            }
        }
    }
    if (!elegido) anotar(QStringLiteral("FALTA|fila|") + nif);
    lista->cmd(3)->click();
    QCoreApplication::processEvents();
    return ventanaHija<F_DECLARACION_LISTA>(mdi);
}

// The first row of the declaration list opened in its window, or a new one.
void abrirDeclaracion(F_DECLARACION_LISTA& lista, bool nueva) {
    if (nueva) {
        lista.cmd(0)->click();
        return;
    }
    if (auto* tabla = lista.findChild<QTableWidget*>()) {
        if (tabla->rowCount() > 0) tabla->setCurrentCell(0, 0);
    }
    lista.cmd(1)->click();
}

void salir();

// Waits for a file another driver makes; false (written down) after a minute.
bool esperarFichero(const QString& fichero) {
    QElapsedTimer espera;
    espera.start();
    while (!QFileInfo::exists(fichero)) {
        if (espera.hasExpired(60000)) {
            anotar(QStringLiteral("ESPERA|agotada|") + fichero);
            return false;
        }
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

void senal(const QString& fichero) {
    QFile f(fichero);
    f.open(QIODevice::WriteOnly);
}

// The declarant list opened afresh, with the declarant's row chosen; null when
// the row is not there.
F_DECLARANTE_LISTA* listaEn(Mdi& mdi, const QString& nif) {
    if (auto* abierta = ventanaHija<F_DECLARANTE_LISTA>(mdi)) {
        abierta->cmd(4)->click();
        QCoreApplication::processEvents();
    }
    mdi.ListaDeclarantes();
    F_DECLARANTE_LISTA* lista = ventanaHija<F_DECLARANTE_LISTA>(mdi);
    if (!lista) return nullptr;
    QCoreApplication::processEvents();
    if (auto* arbol = lista->findChild<QTreeWidget*>()) {
        for (int i = 0; i < arbol->topLevelItemCount(); ++i) {
            QTreeWidgetItem* fila = arbol->topLevelItem(i);
            for (int c = 0; c < fila->columnCount(); ++c) {
                if (fila->text(c).trimmed() != nif) continue;
                arbol->setCurrentItem(fila);
                emit arbol->itemClicked(fila, c);
                QStringList textos;
                for (int k = 0; k < fila->columnCount(); ++k) textos << fila->text(k).trimmed();
                anotar(QStringLiteral("LISTA|") + textos.join(u'|'));
                return lista;
            }
        }
    }
    anotar(QStringLiteral("FALTA|fila|") + nif);
    return nullptr;
}

// The declarant's record opened from the list, worked by `trabajo` (the road
// writes down whether it opened).
void abrirDeclarante(Mdi& mdi, const QString& nif, std::function<void(F_DECLARANTE&)> trabajo) {
    F_DECLARANTE_LISTA* lista = listaEn(mdi, nif);
    if (!lista) return;
    g_enDeclarante = [nif, trabajo = std::move(trabajo)](F_DECLARANTE& v) {
        anotar(QStringLiteral("ABIERTO|") + nif);
        trabajo(v);
    };
    lista->cmd(1)->click();
    if (g_enDeclarante) anotar(QStringLiteral("NO_ABIERTO|") + nif);
    g_enDeclarante = nullptr;
}

void darPaso(Mdi& mdi, const QStringList& paso) {
    const QString& que = paso.at(0);
    if (que == u"--senal") senal(paso.at(1));
    else if (que == u"--esperar") esperarFichero(paso.at(1));
    else if (que == u"--leer") listaEn(mdi, paso.at(1));
    else if (que == u"--abrir") abrirDeclarante(mdi, paso.at(1), [](F_DECLARANTE&) {});
    else if (que == u"--renombrar")
        abrirDeclarante(mdi, paso.at(1), [nombre = paso.at(2)](F_DECLARANTE& v) {
            teclear(v.txt(1), nombre);
            v.cmd(0)->click();
        });
    else if (que == u"--retener")
        abrirDeclarante(mdi, paso.at(1), [hecho = paso.at(2), espera = paso.at(3)](F_DECLARANTE&) {
            senal(hecho);
            esperarFichero(espera);
        });
}

void trabajar() {
    // The start may turn the event loop before the main window is there.
    // It works from the program's own event loop, so that leaving it ends the program.
    Mdi* mdi = ventanaPrincipal();
    if (!mdi || !mdi->isVisible() || QThread::currentThread()->loopLevel() < 1) {
        QTimer::singleShot(20, [] { trabajar(); });
        return;
    }
    anotar(QStringLiteral("PRINCIPAL|%1").arg(mdi->windowTitle()));
    capturar(*mdi);
    if (g_orden.ayuda) mdi->Ejecutar(QStringLiteral("mnuAyInd"));
    for (const auto& alta : g_orden.altas) {
        g_alta = alta;
        if (!ventanaHija<F_DECLARANTE_LISTA>(*mdi)) mdi->ListaDeclarantes();
        if (auto* lista = ventanaHija<F_DECLARANTE_LISTA>(*mdi)) lista->cmd(0)->click();
        if (F_DECLARACION_LISTA* lista = declaraciones(*mdi, alta.first)) {
            g_enDeclaracion = [](F_DECLARACION130& v) {
                rellenar(v);
                capturar(v, QStringLiteral("-rellena"));
                v.cmd(0)->click();  // saved
            };
            abrirDeclaracion(*lista, true);
            lista->cmd(4)->click();
        }
    }
    for (const QStringList& paso : std::as_const(g_orden.pasos)) darPaso(*mdi, paso);
    for (const auto& [nif, boton] : {std::pair{g_orden.imprimir, 2}, std::pair{g_orden.internet, 3}}) {
        if (nif.isEmpty()) continue;
        F_DECLARACION_LISTA* lista = declaraciones(*mdi, nif);
        if (!lista) continue;
        g_enDeclaracion = [boton = boton](F_DECLARACION130& v) {
            anotar(QStringLiteral("PRESENTAR|") + (boton == 2 ? QStringLiteral("P") : QStringLiteral("I")));
            v.cmd(boton)->click();
            anotar(QStringLiteral("PRESENTADA|") + (boton == 2 ? QStringLiteral("P") : QStringLiteral("I")));
            guardarPdf(boton == 2 ? QStringLiteral("P") : QStringLiteral("I"));
        };
        abrirDeclaracion(*lista, false);
        lista->cmd(4)->click();
    }
    if (g_orden.seleccion) mdi->Ejecutar(QStringLiteral("mnuInternet"));
    // The user leaves as the program asks: the lists first, then the main window,
    // which refuses to close while a child window is open.
    if (auto* lista = ventanaHija<F_DECLARACION_LISTA>(*mdi)) lista->cmd(4)->click();
    if (auto* lista = ventanaHija<F_DECLARANTE_LISTA>(*mdi)) lista->cmd(4)->click();
    // Closed windows go when the event loop next turns.
    QTimer::singleShot(0, [] { salir(); });
}

void salir() {
    Mdi* mdi = ventanaPrincipal();
    if (!mdi) return;
    if (!mdi->close()) {
        QStringList abiertas;
        for (QMdiSubWindow* s : mdi->area()->subWindowList())
            abiertas << (s->widget() ? s->widget()->objectName() : QStringLiteral("?"));
        anotar(QStringLiteral("CIERRE|rechazado|") + abiertas.join(u' '));
        QCoreApplication::exit(3);
        return;
    }
    anotar(QStringLiteral("FIN"));
    QCoreApplication::exit(0);
}

bool leerOrden(const QStringList& a) {
    if (a.size() < 2) return false;
    g_orden.informe = a.at(1);
    for (int i = 2; i < a.size(); ++i) {
        const QString& o = a.at(i);
        if (o == u"--alta" && i + 2 < a.size()) {
            const QString nif = a.at(++i);
            g_orden.altas.append({nif, a.at(++i)});
        } else if (o == u"--ayuda") {
            g_orden.ayuda = true;
        } else if (o == u"--imprimir" && i + 1 < a.size()) {
            g_orden.imprimir = a.at(++i);
        } else if (o == u"--internet" && i + 1 < a.size()) {
            g_orden.internet = a.at(++i);
        } else if (o == u"--capturas" && i + 1 < a.size()) {
            g_orden.capturas = a.at(++i);
        } else if (o == u"--seleccion") {
            g_orden.seleccion = true;
        } else if (o == u"--red" && i + 1 < a.size()) {
            g_orden.red = a.at(++i);
        } else if ((o == u"--leer" || o == u"--abrir" || o == u"--senal" || o == u"--esperar") && i + 1 < a.size()) {
            g_orden.pasos.append({o, a.at(i + 1)});
            i += 1;
        } else if (o == u"--renombrar" && i + 2 < a.size()) {
            g_orden.pasos.append({o, a.at(i + 1), a.at(i + 2)});
            i += 2;
        } else if (o == u"--retener" && i + 3 < a.size()) {
            g_orden.pasos.append({o, a.at(i + 1), a.at(i + 2), a.at(i + 3)});
            i += 3;
        } else if (o == u"--barrera" && i + 2 < a.size()) {
            g_orden.barrera = a.at(++i);
            g_orden.participantes = a.at(++i).toInt();
        } else {
            return false;
        }
    }
    return true;
}

// Once the program's application object exists: the script starts with its event loop.
void programar() { QTimer::singleShot(0, [] { trabajar(); }); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(programar)

int main(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 0; i < argc; ++i) argumentos << QString::fromLocal8Bit(argv[i]);
    if (!leerOrden(argumentos)) {
        std::fprintf(stderr, "uso: %s INFORME [--red CARPETA] [--alta NIF NOMBRE] [--ayuda] [--leer NIF] [--abrir NIF] "
                             "[--renombrar NIF NOMBRE] [--retener NIF SENAL ESPERA] [--senal F] [--esperar F] "
                             "[--imprimir NIF] [--internet NIF] [--seleccion] [--barrera CARPETA N] "
                             "[--capturas CARPETA]\n", argv[0]);
        return 2;
    }
    Guion guion;
    ui::setHandler(&guion);
    // The program takes no arguments.
    int uno = 1;
    const int estado = gq130_programa_main(uno, argv);
    ui::setHandler(nullptr);
    anotar(QStringLiteral("ESTADO|%1").arg(estado));
    return estado;
}
