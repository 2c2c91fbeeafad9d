// The declaration's PDF417 block: its "PDF130" record, kept for the filing
// file and encoded into the bitmap the administration copy prints.
#include "ModImp/clsMI130.h"

#include "ModImp/clsDeclaracion130.h"
#include "common/FuncionesBasicas.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/general/clsFicheroTemporal.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/tools/clsPDF.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QDir>

// Builds the declaration's record from its values, hands it to the caller in p_colBloques, and
// encodes it through a temporary file into bitmaps whose paths are stored in OTROS. Each step
// traps its own errors and sets fallo. The first two steps must succeed before anything is kept or
// written, since each works on what the one before produced.
bool clsMI130::booObtenerFicheroPDF(const vb::CollectionPtr& p_colValores, bool p_booInternet, bool,
                                    const vb::CollectionPtr& p_colBloques) {
    bool fallo = false;
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(QStringLiteral("Obtener Fichero PDF"), false, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    auto fic = vb::Collection::create();
    paso([&] {
        if (!clsDeclaracion130().booObtenerMAC_FIC(*objGestorObjetos, p_colValores, fic)) fallo = true;
    });
    if (fallo) return false;
    QString registro;
    paso([&] {
        registro = objProcesadorPDF->strMAC_FTO(QStringLiteral("PDF130"), *fic);
        // Converted before the record is kept, so that the caller's block and the encoded file
        // hold the same text.
        if (!p_booInternet) registro = FuncionesBasicas::strConvertirHOST_OEM(registro);
        // A record that could not be built would put a block without a
        // declaration on an official form.
        if (registro.isEmpty()) throw vb::Error(5, QStringLiteral("No se ha podido construir el registro PDF130."));
    });
    if (fallo) return false;
    QString temporal;
    paso([&] {
        p_colBloques->Add(registro, QStringLiteral("1"));
        temporal = clsFicheroTemporal().strCrear();
        vb::Collection lineas;
        lineas.Add(registro);
        if (!objProcesadorPDF->booCOL_FTX(temporal, lineas)) {
            // paso notices only raised errors, so a false result has to be noted here; the return
            // leaves just this step, and the temporary file is still deleted below.
            fallo = true;
            return;
        }
        CopiarFicheroSilencioso(temporal, QDir(strCarpetaModulo).filePath(QStringLiteral("VOVPDF.TXT")));
        clsPDF pdf;
        pdf.booBorrarBMPsCreados(false);
        pdf.intNum_Maximo_Bloques(1);
        pdf.intFormato(24);
        pdf.strNF_Origen(temporal);
        bool controlDelante = true;
        if (!pdf.booGenerar(controlDelante)) return;
        // Blocks count from 1 and the name takes two digits, so the first goes to "PDF_BMP_01".
        for (qint16 i = 1; i <= pdf.intNum_Bloques(); ++i)
            objGestorObjetos->AsignarValor(QStringLiteral("OTROS"), QStringLiteral("PDF_BMP_%1").arg(i, 2, 10, QLatin1Char('0')),
                                           pdf.strNF_Bloque(i).toString(),
                                           ValoresDeclaracion::instancia(p_colValores, QStringLiteral("OTROS")));
    });
    // Outside the step, so that the temporary file goes even when the writing or the encoding
    // failed.
    BorrarFicheroSilencioso(temporal);
    return !fallo;
}
