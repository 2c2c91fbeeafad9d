// GQ130_2014: the main program.
#include "platform/win/regional.h"
#include "platform/win/version.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("GQ130_2014"));
    QCoreApplication::setApplicationVersion(win::versionText());
    win::installSystemRegionalSettings();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("GQ130_2014"));
    auto* label = new QLabel(QStringLiteral("GQ130_2014 — Modelo 130, ejercicio 2015 (versión %1)")
                                 .arg(QCoreApplication::applicationVersion()));
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(40);
    window.setCentralWidget(label);
    window.show();
    return app.exec();
}
