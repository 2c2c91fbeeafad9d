// The road of a user through the real program: GQ130_2014's own main() (the
// start, the main window and its wiring), with a script in place of the user
// that answers every box and dialog and works the windows. It runs where the
// test puts it, as whichever user the test starts it as, and writes down what
// it saw; the test reads the files the road left.
//
//   gq_program_recorrido INFORME [--alta NIF NOMBRE] [--ayuda] [--imprimir NIF]
//                        [--internet NIF] [--seleccion] [--barrera CARPETA N]
//
// --alta makes the declarant and a declaration of the second quarter through
// the windows; --imprimir/--internet open that declarant's declaration and
// print it into a PDF or file it; --seleccion prints and files every
// declaration from the print-and-internet selection screen; --barrera waits,
// before the print, until N drivers have reached the same folder.
#include "libs/filing/dialogs/F_IMPRESORA.h"
#include "libs/filing/manager/F_AVISOFORMAPAGO.h"
#include "libs/help/F_INTERNET.h"
#include "main/declarations/F_DECLARACION130.h"
#include "main/declarations/F_DECLARACION_LISTA.h"
#include "main/declarations/F_DECLARANTE.h"
#include "main/declarations/F_DECLARANTE_LISTA.h"
#include "main/declarations/F_PERIODO.h"
#include "common/ctlTextBox.h"
#include "main/shell/Mdi.h"
#include "platform/ui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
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
    QString altaNif, altaNombre;
    bool ayuda = false;
    QString imprimir, internet;
    bool seleccion = false;
    QString barrera;
    int participantes = 0;
};

Orden g_orden;
QStringList g_informe;
// The declaration window's work, set for the one the road opens next.
std::function<void(F_DECLARACION130&)> g_enDeclaracion;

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
// shared folder, the print pressed only when all are there.
void barrera() {
    if (g_orden.barrera.isEmpty()) return;
    QDir().mkpath(g_orden.barrera);
    QFile yo(QDir(g_orden.barrera).filePath(QString::number(QCoreApplication::applicationPid())));
    yo.open(QIODevice::WriteOnly);
    yo.close();
    while (QDir(g_orden.barrera).entryList(QDir::Files).size() < g_orden.participantes) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    anotar(QStringLiteral("BARRERA|pasada"));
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
    v.show();
    if (v.booImpresion())
        if (QLineEdit* lugar = hijo<QLineEdit>(v, "Txt", 0)) lugar->setText(QStringLiteral("BILBAO"));
    if (QRadioButton* pdf = hijo<QRadioButton>(v, "optOpcionImp", 1); pdf && pdf->isEnabled()) pdf->click();
    anotar(QStringLiteral("OPCIONES|%1|%2|%3")
               .arg(v.booImpresion() ? QStringLiteral("P") : QStringLiteral("I"), v.strValorParametro(QStringLiteral("FICPDF")),
                    v.strValorParametro(QStringLiteral("FIN"))));
    if (QPushButton* aceptar = hijo<QPushButton>(v, "cmd", 0)) aceptar->click();
    return v.result();
}

class Guion : public ui::Handler {
public:
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        anotar(QStringLiteral("CAJA|%1|%2").arg(r.title, QString(r.text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        // Last year's installation is not looked for.
        if (r.text.contains(QStringLiteral("ejercicio anterior"))) return ui::Answer::No;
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
        if (auto* v = dynamic_cast<F_IMPRESORA*>(&d)) return opcionesImpresion(*v);
        if (auto* v = dynamic_cast<F_AVISOFORMAPAGO*>(&d)) {
            v->Cmd_Click(0);
            return d.result();
        }
        if (auto* v = dynamic_cast<F_INTERNET*>(&d)) {
            v->show();
            QCoreApplication::processEvents();
            const QString texto = v->Explorador() ? v->Explorador()->toPlainText() : QString();
            anotar(QStringLiteral("AYUDA|%1|%2").arg(v->strURLActual(), QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(200)));
            return int(QDialog::Rejected);
        }
        if (auto* v = dynamic_cast<F_DECLARANTE*>(&d)) {
            v->show();
            teclear(v->txt(0), g_orden.altaNif);
            teclear(v->txt(1), g_orden.altaNombre);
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
            v->cmd(1)->click();  // close
            return d.result();
        }
        if (d.objectName() == QLatin1String("F_SELECCION")) return seleccion(d);
        // The first start's choice of installation: a local one.
        if (d.objectName() == QLatin1String("F_RED")) {
            for (auto* b : d.findChildren<QPushButton*>(QStringLiteral("Cmd"))) b->click();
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
        for (int boton : {1, 2}) {
            anotar(QStringLiteral("SELECCION|") + (boton == 1 ? QStringLiteral("P") : QStringLiteral("I")));
            if (QPushButton* b = hijo<QPushButton>(d, "cmd", boton)) b->click();
            QCoreApplication::processEvents();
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

template <typename T>
T* ventanaHija(Mdi& mdi) {
    for (QMdiSubWindow* s : mdi.area()->subWindowList())
        if (auto* v = dynamic_cast<T*>(s->widget())) return v;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* v = dynamic_cast<T*>(w)) return v;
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
    if (auto* arbol = lista->findChild<QTreeWidget*>()) {
        for (int i = 0; i < arbol->topLevelItemCount(); ++i) {
            QTreeWidgetItem* fila = arbol->topLevelItem(i);
            for (int c = 0; c < fila->columnCount(); ++c)
                if (fila->text(c).trimmed() == nif) arbol->setCurrentItem(fila);
        }
    }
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

void trabajar() {
    // The start may turn the event loop before the main window is there.
    Mdi* mdi = ventanaPrincipal();
    if (!mdi || !mdi->isVisible()) {
        QTimer::singleShot(20, [] { trabajar(); });
        return;
    }
    anotar(QStringLiteral("PRINCIPAL|%1").arg(mdi->windowTitle()));
    if (g_orden.ayuda) mdi->Ejecutar(QStringLiteral("mnuAyInd"));
    if (!g_orden.altaNif.isEmpty()) {
        mdi->ListaDeclarantes();
        if (auto* lista = ventanaHija<F_DECLARANTE_LISTA>(*mdi)) lista->cmd(0)->click();
        if (F_DECLARACION_LISTA* lista = declaraciones(*mdi, g_orden.altaNif)) {
            g_enDeclaracion = [](F_DECLARACION130& v) {
                rellenar(v);
                v.cmd(0)->click();  // saved
            };
            abrirDeclaracion(*lista, true);
            lista->cmd(4)->click();
        }
    }
    for (const auto& [nif, boton] : {std::pair{g_orden.imprimir, 2}, std::pair{g_orden.internet, 3}}) {
        if (nif.isEmpty()) continue;
        F_DECLARACION_LISTA* lista = declaraciones(*mdi, nif);
        if (!lista) continue;
        g_enDeclaracion = [boton = boton](F_DECLARACION130& v) {
            if (boton == 2) barrera();
            anotar(QStringLiteral("PRESENTAR|") + (boton == 2 ? QStringLiteral("P") : QStringLiteral("I")));
            v.cmd(boton)->click();
            anotar(QStringLiteral("PRESENTADA|") + (boton == 2 ? QStringLiteral("P") : QStringLiteral("I")));
        };
        abrirDeclaracion(*lista, false);
        lista->cmd(4)->click();
    }
    if (g_orden.seleccion) mdi->Ejecutar(QStringLiteral("mnuInternet"));
    anotar(QStringLiteral("FIN"));
    mdi->close();
    QCoreApplication::quit();
}

bool leerOrden(const QStringList& a) {
    if (a.size() < 2) return false;
    g_orden.informe = a.at(1);
    for (int i = 2; i < a.size(); ++i) {
        const QString& o = a.at(i);
        if (o == u"--alta" && i + 2 < a.size()) {
            g_orden.altaNif = a.at(++i);
            g_orden.altaNombre = a.at(++i);
        } else if (o == u"--ayuda") {
            g_orden.ayuda = true;
        } else if (o == u"--imprimir" && i + 1 < a.size()) {
            g_orden.imprimir = a.at(++i);
        } else if (o == u"--internet" && i + 1 < a.size()) {
            g_orden.internet = a.at(++i);
        } else if (o == u"--seleccion") {
            g_orden.seleccion = true;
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
        std::fprintf(stderr, "uso: %s INFORME [--alta NIF NOMBRE] [--ayuda] [--imprimir NIF] [--internet NIF] "
                             "[--seleccion] [--barrera CARPETA N]\n", argv[0]);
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
