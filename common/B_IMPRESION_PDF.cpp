/*
 * Finds out whether a PDF can be written by really opening one, and records the reason when it
 * cannot. booRegistrarPdfCom probes once, logs a failure through RegistrarPdfCom and lets a second
 * probe decide. The reason travels in a text that the probe fills only on failure.
 */
#include "common/B_IMPRESION_PDF.h"

#include "common/BFG_FIC.h"
#include "common/BFG_FINI.h"
#include "platform/print/surface.h"
#include "platform/vb/error.h"

#include <QDateTime>
#include <QFile>
#include <QUuid>

namespace B_IMPRESION_PDF {

namespace {

const QString kSeccion = QStringLiteral("ImpresionPDF");

// Opens a PDF surface on a temporary file, starts a page and throws it all away.
bool booProbar(QString& motivo) {
    // The random part of the name keeps two probes running at once from sharing a file. The folder
    // is joined as it comes, so it must already end in a separator.
    const QString ruta = BFG_FIC::strDirectorioTemporal() + QStringLiteral("gq-pdf-") +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".pdf");
    bool correcto = false;
    try {
        print::Surface pdf(print::Target::pdf(ruta));
        pdf.print(QStringLiteral(" "));
        pdf.killDoc();
        correcto = true;
    } catch (const vb::Error& e) {
        motivo = e.description();
    } catch (const std::exception& e) {
        motivo = QString::fromLocal8Bit(e.what());
    }
    // The surface went out of scope with the try block, so the file is removed after its
    // destruction, whether or not the probe succeeded.
    QFile::remove(ruta);
    return correcto;
}

void Escribir(const QString& clave, const QString& valor) {
    try {
        BFG_FINI::EscribirValorINI(BFG_FIC::strFicheroVOVINI(), kSeccion, clave, valor);
    } catch (...) {
        // The next key is written all the same.
    }
}

}  // namespace

bool booRegistrarPdfCom() {
    QString motivo;
    if (booProbar(motivo)) return true;
    RegistrarPdfCom(motivo);
    // A failure of this second probe gives false but is not logged.
    return booProbar(motivo);
}

void RegistrarPdfCom(const QString& motivo) {
    EscribirLogImpresionPDF(motivo);
}

void EscribirLogImpresionPDF(const QString& error) {
    const QDateTime ahora = QDateTime::currentDateTime();
    Escribir(QStringLiteral("Fecha"), ahora.toString(QStringLiteral("yyyy/MM/dd")));
    Escribir(QStringLiteral("Hora"), ahora.toString(QStringLiteral("HH:mm:ss")));
    Escribir(QStringLiteral("Error"), error);
}

}  // namespace B_IMPRESION_PDF
