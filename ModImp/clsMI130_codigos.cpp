// The declaration's three EAN-128 barcodes: identification, receipt and
// accounting data, with their records kept for printing and for the run.
#include "ModImp/clsMI130.h"

#include "ModImp/clsDeclaracion130.h"
#include "common/BFG_FIC.h"
#include "libs/general/clsValNIF.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/tools/clsVovCode1D.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include "platform/win/codepage.h"

#include <QDir>
#include <QFile>

using namespace ValoresDeclaracion;

// Builds a declaration's barcodes from its stored values and puts the results back among those
// values. The steps run in a fixed order: read the data, classify the NIF, generate records and
// bitmaps, store both under OTROS, hand the bitmaps to the caller and append the records to a text
// file. A step that raises an error marks the whole as failed, but the later ones still run with
// whatever values are there.
bool clsMI130::booObtenerCodigosBarras(const vb::CollectionPtr& p_colValores, QString& p_strBmpIdentificacion,
                                       QString& p_strBmpJustificante, QString& p_strBmpDatosContables) {
    clsgestorObjetos& g = *objGestorObjetos;
    const QString kDeclarante = QStringLiteral("DECLARANTE"), kDec130 = QStringLiteral("DEC130"),
                  kOtros = QStringLiteral("OTROS");
    bool fallo = false;
    // Runs one step under the error trap. The flag is only ever set, so a later success cannot
    // hide an earlier failure.
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(QStringLiteral("booObtenerCodigosBarras"), false, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    QString nif, nombre, modelo, periodo;
    qint32 ejercicio = 0;
    vb::Currency total;
    paso([&] {
        nif = strValor(g, p_colValores, kDeclarante, QStringLiteral("NIF"));
        nombre = strValor(g, p_colValores, kDeclarante, QStringLiteral("NOMBRE"));
        modelo = strValor(g, p_colValores, kDec130, QStringLiteral("MODELO"));
        ejercicio = lngValor(g, p_colValores, kDec130, QStringLiteral("EJERCICIO"));
        periodo = strValor(g, p_colValores, kDec130, QStringLiteral("PERIODO"));
        total = curValor(g, p_colValores, kDec130, QStringLiteral("GP10_TOTAL"));
    });
    // A NIF that cannot be classified counts as a natural person's.
    bool personaFisica = true;
    // Has its own try instead of a paso, so a NIF the validator rejects with an error does not
    // fail the declaration.
    try {
        clsValNIF validador;
        validador.strValorNIF(nif);
        personaFisica = validador.booPF();
    } catch (...) {
        personaFisica = true;
    }
    // Index 0 is identification, 1 the receipt and 2 the accounting data, in both arrays. The
    // generator call, the property names and the output parameters all rely on this order.
    QString reg[3], bmp[3];
    paso([&] {
        clsVovCode1D generador;
        generador.booGenerarEtiquetas(modelo, nif, personaFisica, nombre, ejercicio, periodo, total, reg[0], bmp[0],
                                      reg[1], bmp[1], reg[2], bmp[2]);
    });
    paso([&] {
        // The names must stay in the order of reg and bmp, since one index serves all four arrays.
        const char* bmps[] = {"CB_BMP_IDENTIFICACION", "CB_BMP_JUSTIFICANTE", "CB_BMP_DATOS_CONTABLES"};
        const char* descs[] = {"CB_DESC_IDENTIFICACION", "CB_DESC_JUSTIFICANTE", "CB_DESC_DATOS_CONTABLES"};
        for (int i = 0; i < 3; ++i) {
            booAsignar(g, p_colValores, kOtros, QString::fromLatin1(bmps[i]), bmp[i]);
            booAsignar(g, p_colValores, kOtros, QString::fromLatin1(descs[i]), reg[i]);
        }
    });
    // Set even after a failed step, so the caller may get empty texts together with a false
    // result.
    p_strBmpIdentificacion = bmp[0];
    p_strBmpJustificante = bmp[1];
    p_strBmpDatosContables = bmp[2];
    // The run's working copy of the records: one that cannot be written fails
    // the declaration, named in its grave entry.
    paso([&] {
        const QString fichero = QDir(strCarpetaModulo).filePath(QStringLiteral("VOVEAN.TXT"));
        QFile copia(BFG_FIC::strRutaSistema(fichero));
        // Opened to append, so each declaration adds its three lines after those already in the
        // file.
        bool escrito = copia.open(QIODevice::WriteOnly | QIODevice::Append);
        for (const QString& r : reg)
            if (escrito) {
                // Lines are in the ANSI code page and end in CR LF. The file is opened without
                // text mode, so the line end has to be written out here.
                const QByteArray linea = win::toAnsi(r.trimmed()) + "\r\n";
                // A short write counts as a failure, and escrito then keeps the remaining records
                // from being written.
                escrito = copia.write(linea) == linea.size();
            }
        // QFile buffers its writes, so a full disk may show up only at the flush; without it such
        // an error would go unnoticed here.
        if (escrito) escrito = copia.flush();
        if (!escrito) {
            const QString texto = strMensaje(QStringLiteral("167"), QStringLiteral("GRV")).trimmed() + QLatin1Char(' ') +
                                  fichero + QStringLiteral(" (") + copia.errorString() + QLatin1Char(')');
            // Logged with the reference the declaration's findings carry, and shown.
            booRegistrar(QStringLiteral("167"), QStringLiteral("GRV"), texto,
                         strValor(g, p_colValores, kOtros, QStringLiteral("IMP_REFERENCIA")));
            // Raised inside the step, so its trap marks the declaration as failed.
            throw vb::Error(75, texto);
        }
    });
    return !fallo;
}
