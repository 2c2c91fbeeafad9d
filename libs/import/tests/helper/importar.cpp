// Imports a data file into a test host's table in a process of its own, so
// that a test can kill it at any moment. Arguments: definitions database,
// data file, host database, settings file. Prints a line when the import run
// starts.
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/tests/fixtura.h"
#include "platform/ui/scriptedhandler.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>

namespace {

class HostAnunciado : public fixtura::HostPrueba {
public:
    using HostPrueba::HostPrueba;
    void IniciarImportacion() override {
        HostPrueba::IniciarImportacion();
        std::fputs("INICIO\n", stdout);
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 5) return 2;
    ui::ScriptedHandler respuestas;
    respuestas.setLenient();
    ui::setHandler(&respuestas);
    const QStringList a = app.arguments();
    auto g = std::make_unique<clsGesImportacion>();
    g->StrFicheroINI = a.at(4);
    if (!g->booAgregarFormato(QStringLiteral("A"), a.at(1), QStringLiteral("FTO_A"), QStringLiteral("A"), false))
        return 3;
    if (!g->booInicializar(a.at(1))) return 4;
    g->objAppImportacion = std::make_shared<HostAnunciado>(a.at(3));
    {
        F_IMPORTAR w;
        w.objGesImportacion(g.get());
        w.Form_Load();
        qobject_cast<QLineEdit*>(w.control(QStringLiteral("txt"), 0))->setText(a.at(2));
        for (int paso = 0; paso < 3; ++paso) w.cmd_Click(1);
        if (w.lngPaso() != 3) return 5;
    }
    return 0;
}
