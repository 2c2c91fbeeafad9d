// A workstation that changes a declarant's NIF back and forth until it is
// killed: the tests kill it at random moments and look at what it left.
//   gq_declarations_helper <user database> <NIF A> <NIF B>
#include "main/declarations/clsModNifPublica.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) return 2;
    auto bd = dao::DBEngine().OpenDatabase(args[1]);
    clsModNifPublica motor;
    motor.booAgregarTabla("DECLARANTES", "NIF");
    motor.strTablaPersonas = "PERSONAS";
    motor.strCampoNifPersonas = "NIF";
    motor.strCampoNombrePersonas = "NOMBRE";
    QString desde = args[2];
    QString hasta = args[3];
    std::fputs("listo\n", stdout);
    std::fflush(stdout);
    for (;;) {
        QString mensaje;
        bool existente = false;
        if (!motor.booModificacionNif("DECLARANTES", "NIF", "dup", desde, hasta, *bd, mensaje, existente)) {
            std::fprintf(stderr, "%s\n", qPrintable(mensaje));
            return 1;
        }
        std::swap(desde, hasta);
    }
}
