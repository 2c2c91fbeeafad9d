// A second workstation for the tests of user slots and record locks. Takes a
// slot and connects for shared use, prints "SLOT <name>" (or "FAILED <reason>"),
// then obeys one command a line until its input ends:
//   LOCK <object> <value>   prints "OK", "NO <holder>" (held by a live workstation)
//                           or "FAILED <reason>" (the lock database gone, damaged ...)
//   UNLOCK <object> [value] lets its own lock go (the value's, or the object's), prints "OK"
//   SLOT                    prints "SLOT <name>": the slot it holds now
//   EXCL                    prints "OK" or "NO"
//   USE <object> <value>    keeps the value locked across connects (as an open
//                           declarant's window does), prints "OK"
//   WHY                     prints why the last connect or lock failed and
//                           whether it is connected: "<reason> CONNECTED" or
//                           "<reason> DISCONNECTED" (reason "NONE" when none)
//   SHARED                  prints "OK" or "NO"
//   WHO                     prints "WHO <text>": who stood in the way of the last
//                           exclusive connect refused (empty when not known)
//   RESTART                 lets its slot go and starts again (a slot, a shared
//                           connect): prints "SLOT <name>" or "FAILED <reason>";
//                           after a failed one every command but RESTART and
//                           QUIT prints "FAILED NO-SLOT"
//   WAIT                    starts a program that ends at the next line of its
//                           input and waits for it as the program waits for
//                           its print module (no event loop meanwhile):
//                           prints "WAITING", then "ENDED" once it ended
//   SAVE <nif> <name>       with GQ_HELPER_USER_DB=<database> in its environment:
//                           writes the name of the person <nif> there in one
//                           transaction, the lock manager's fence installed as
//                           the program installs it: prints "OK", or the box the
//                           save road shows ("BOX <text>") and "REFUSED"
//   READ <nif>              prints "NAME <name>" as that database has it now
//   QUIT                    ends, letting its slot go
// Boxes are printed as "BOX <text>" and answered with their default button
// (a question "Yes", or "No" with GQ_HELPER_ANSWER_NO=1); a wait is printed
// once as "WAIT <its first words>" and never stopped.
//
//   gq_shell_helper <program folder> <users folder> <lock database>
//   gq_shell_helper --hold <database> [exclusive]   holds the database open (shared unless asked),
//                                        prints "HELD" and waits for its input to end
//
// GQ_HELPER_VENTANAS=1 shows the desktop's own boxes instead (to be looked at).
// GQ_HELPER_KILLED_AT=<step> in its environment cuts a start short the first
// time the file layer reaches that step (fs::atStep) in the users folder: it
// kills itself there, printing nothing.
// Between commands it runs its event loop, as the program does; its
// workstation renews its sign of life on a thread of its own, event loop or not.

#include "main/shell/clsGestorRed.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/dao/transactions.h"
#include "platform/fs/sharedfolder.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"
#include "platform/win/process.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

class PrintingHandler : public ui::Handler {
public:
    ui::Answer messageBox(const ui::MessageRequest& r) override {
        std::cout << "BOX " << r.text.toStdString() << std::endl;
        // The first button of a question: "Yes" (GQ_HELPER_ANSWER_NO=1: "No").
        if (r.buttons == ui::Buttons::YesNo || r.buttons == ui::Buttons::YesNoCancel)
            return qEnvironmentVariableIntValue("GQ_HELPER_ANSWER_NO") ? ui::Answer::No : ui::Answer::Yes;
        return ui::Answer::OK;
    }
    bool keepWaiting(const ui::WaitRequest& r) override {
        // Each wait told once, by its first words.
        const QString inicio = r.text.section(u':', 0, 0);
        if (inicio != m_espera) std::cout << "WAIT " << inicio.toStdString() << std::endl;
        m_espera = inicio;
        return true;
    }

private:
    QString m_espera;
    std::optional<QString> inputBox(const ui::InputRequest&) override { return std::nullopt; }
    int execDialog(QDialog&) override { return 0; }
};

const char* motivo(clsGestorRed::FalloConexion f) {
    switch (f) {
    case clsGestorRed::FalloConexion::EnUso: return "IN-USE";
    case clsGestorRed::FalloConexion::NoExiste: return "MISSING";
    case clsGestorRed::FalloConexion::Danada: return "DAMAGED";
    case clsGestorRed::FalloConexion::SinUsuario: return "NO-SLOT";
    case clsGestorRed::FalloConexion::Ajeno: return "FOREIGN";
    case clsGestorRed::FalloConexion::NoAbre: return "NOT-OPENED";
    case clsGestorRed::FalloConexion::Perdido: return "LOST";
    case clsGestorRed::FalloConexion::Ninguno: return "NONE";
    default: return "OTHER";
    }
}

}  // namespace

int holdDatabase(const QString& path, bool exclusive) {
    try {
        auto db = dao::DBEngine().OpenDatabase(path, exclusive, false);
        std::cout << "HELD" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        db->Close();
        return 0;
    } catch (const vb::Error& e) {
        std::cout << "FAILED " << e.description().toStdString() << std::endl;
        return 1;
    }
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--hold")
        return holdDatabase(QString::fromLocal8Bit(argv[2]), argc > 3 && std::string(argv[3]) == "exclusive");
    if (argc < 4) {
        std::cerr << "usage: " << argv[0] << " programFolder usersFolder lockDatabase\n";
        return 2;
    }
    // GQ_HELPER_VENTANAS=1: the desktop's own boxes and windows, to be looked at.
    const bool ventanas = qEnvironmentVariableIntValue("GQ_HELPER_VENTANAS") == 1;
    std::unique_ptr<QCoreApplication> app = ventanas ? std::make_unique<QApplication>(argc, argv)
                                                     : std::make_unique<QCoreApplication>(argc, argv);
    PrintingHandler handler;
    if (!ventanas) ui::setHandler(&handler);

    const auto arrancar = [&]() -> std::unique_ptr<clsGestorRed> {
        auto nuevo = std::make_unique<clsGestorRed>(QString::fromLocal8Bit(argv[1]));
        QString usuarios = QString::fromLocal8Bit(argv[2]);
        nuevo->strBD_RED(QString::fromLocal8Bit(argv[3]));
        if (!nuevo->booInicializar(usuarios)) {
            std::cout << "FAILED NO-SLOT" << std::endl;
            return nullptr;
        }
        if (!nuevo->booConectarAccesoCompartido()) {
            nuevo->AvisarFallo();
            std::cout << "FAILED " << motivo(nuevo->falloConexion()) << std::endl;
            return nullptr;
        }
        std::cout << "SLOT " << nuevo->strFicheroUsuario().toStdString() << std::endl;
        return nuevo;
    };
    // GQ_HELPER_KILLED_AT=<step>: the start is cut short there (SIGKILL, by
    // itself) the first time the file layer reaches that step in the users
    // folder or on its way.
    const QByteArray cortarEn = qgetenv("GQ_HELPER_KILLED_AT");
    if (!cortarEn.isEmpty()) {
        const QString usuarios = QFileInfo(QString::fromLocal8Bit(argv[2])).fileName();
        fs::setStepHook([cortarEn, usuarios](const char* paso, const QString& ruta) {
            if (cortarEn == paso && ruta.contains(usuarios)) ::kill(::getpid(), SIGKILL);
        });
    }
    // GQ_HELPER_START_AT=<file>: the start waits until that file exists, so
    // that a test releases several starts at one moment.
    const QByteArray barrera = qgetenv("GQ_HELPER_START_AT");
    if (!barrera.isEmpty()) {
        std::cout << "READY" << std::endl;
        while (::access(barrera.constData(), F_OK) != 0) ::usleep(200);
    }
    std::unique_ptr<clsGestorRed> puesto = arrancar();
    // GQ_HELPER_USER_DB=<database>: a user database its writes are fenced on.
    const QString bdUsuario = qEnvironmentVariable("GQ_HELPER_USER_DB");
    std::shared_ptr<dao::Database> usuario;
    if (!bdUsuario.isEmpty()) {
        dao::setWriteGuard([&puesto, bdUsuario](const QString& ruta) {
            if (ruta == bdUsuario && puesto) puesto->VallarEscritura();
        });
    }

    // One command a line, read as it comes while the event loop runs.
    const auto obedecer = [&](const std::string& line) -> bool {
        std::istringstream in(line);
        std::string command, object, value;
        in >> command >> object >> value;
        if (command == "RESTART") {
            puesto.reset();
            puesto = arrancar();
            return true;
        }
        if (command == "QUIT") return false;
        if (!puesto) {
            std::cout << "FAILED NO-SLOT" << std::endl;
            return true;
        }
        clsGestorRed& red = *puesto;
        if (command == "SAVE" || command == "READ") {
            const bool guardado = ui::trapErrors(QStringLiteral("Grabar"), false, [&] {
                if (!usuario) usuario = dao::DBEngine().OpenDatabase(bdUsuario, false, false);
                if (command == "READ") {
                    auto rs = usuario->OpenRecordset(QStringLiteral("SELECT NOMBRE FROM PERSONAS WHERE NIF=?"),
                                                     {QString::fromStdString(object)}, dao::dbOpenSnapshot);
                    std::cout << "NAME " << (rs->Eof() ? std::string() : rs->Fields(0).Value().toString().toStdString())
                              << std::endl;
                    return true;
                }
                usuario->BeginTrans();
                try {
                    usuario->Execute(QStringLiteral("DELETE FROM PERSONAS WHERE NIF=?"), {QString::fromStdString(object)});
                    usuario->Execute(QStringLiteral("INSERT INTO PERSONAS (NIF, NOMBRE) VALUES (?, ?)"),
                                     {QString::fromStdString(object), QString::fromStdString(value)});
                    usuario->CommitTrans();
                } catch (...) {
                    if (usuario->inTransaction()) usuario->Rollback();
                    throw;
                }
                std::cout << "OK" << std::endl;
                return true;
            });
            if (!guardado) std::cout << "REFUSED" << std::endl;
        } else if (command == "LOCK") {
            const bool ok = red.booBloquear(QString::fromStdString(object), QString::fromStdString(value));
            if (ok) std::cout << "OK" << std::endl;
            else if (red.falloConexion() == clsGestorRed::FalloConexion::Perdido) {
                red.AvisarFallo();
                std::cout << "FAILED LOST" << std::endl;
            } else if (red.falloConexion() != clsGestorRed::FalloConexion::Ninguno)
                std::cout << "FAILED " << motivo(red.falloConexion()) << std::endl;
            else std::cout << "NO " << red.strUsuarioenLinea().toStdString() << std::endl;
        } else if (command == "UNLOCK") {
            red.Desbloquear(QString::fromStdString(object), QString::fromStdString(value));
            std::cout << "OK" << std::endl;
        } else if (command == "SLOT") {
            std::cout << "SLOT " << red.strFicheroUsuario().toStdString() << std::endl;
        } else if (command == "EXCL") {
            std::cout << (red.booConectarAccesoExclusivo() ? "OK" : "NO") << std::endl;
        } else if (command == "USE") {
            red.MarcarEnUso(QString::fromStdString(object), QString::fromStdString(value));
            std::cout << "OK" << std::endl;
        } else if (command == "WHY") {
            std::cout << motivo(red.falloConexion()) << (red.booConectado() ? " CONNECTED" : " DISCONNECTED")
                      << std::endl;
        } else if (command == "SHARED") {
            std::cout << (red.booConectarAccesoCompartido() ? "OK" : "NO") << std::endl;
        } else if (command == "WHO") {
            std::cout << "WHO " << red.strQuienImpide().toStdString() << std::endl;
        } else if (command == "WAIT") {
            // The line that ends it goes to the program, which reads this
            // one's input: nothing here reads it while it waits.
            QString error;
            const qint64 pid = win::startProgram(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("read linea")}, &error);
            if (pid == 0) {
                std::cout << "FAILED " << error.toStdString() << std::endl;
                return true;
            }
            std::cout << "WAITING" << std::endl;
            std::cout << (win::waitForProgram(pid) ? "ENDED" : "FAILED") << std::endl;
        }
        return true;
    };
    std::string pendiente;
    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&entrada, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            entrada.setEnabled(false);
            app->quit();
            return;
        }
        pendiente.append(buffer, size_t(n));
        for (std::size_t fin; (fin = pendiente.find('\n')) != std::string::npos;) {
            const std::string line = pendiente.substr(0, fin);
            pendiente.erase(0, fin + 1);
            if (!obedecer(line)) {
                entrada.setEnabled(false);
                app->quit();
                return;
            }
        }
    });
    app->exec();
    usuario.reset();
    dao::setWriteGuard({});
    puesto.reset();
    return 0;
}
