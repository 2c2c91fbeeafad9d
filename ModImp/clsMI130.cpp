// The pipeline of one declaration, from its records to its closing entry.
#include "ModImp/clsMI130.h"

#include "ModImp/clsDeclaracion130.h"
#include "common/BFG_FIC.h"
#include "common/FuncionesBasicas.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/printsupport/ClsGestorErrores.h"
#include "libs/printsupport/clsGestorMensajes.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "libs/printsupport/clsGestorProgreso.h"
#include "platform/ui/dialogs.h"

#include <QCoreApplication>

namespace {

// Drives one declaration from its raw records to a closing log entry, in a fixed order where each
// step feeds the next. The checked records are loaded into p_colValores, and validation, computed
// values, the PDF417 step, filing, barcodes and printing then share that one collection. A local
// failure flag and the progress object's cancel flag between them decide how far the run gets. The
// managers and the declaration number must be set before booProcesarDeclaracion, since messages,
// parameters and log entries depend on them from the first step.
const QString kMen = QStringLiteral("MEN");
const QString kTitulo = QStringLiteral("Procesar Declaración");

}  // namespace

// A null engine is allowed and skips the clean-up; one that is set has only its temporary folders
// removed and is not deleted.
clsMI130::~clsMI130() {
    try {
        if (objProcesadorImpresion) objProcesadorImpresion->DestruirCarpetasTemporales();
    } catch (...) {
        // Releasing a declaration never fails the run.
    }
}

void clsMI130::lngNumeroDeclaracionProceso(qint32 p_lngNumero) { m_lngNumeroDeclaracion = p_lngNumero; }

QString clsMI130::strIdioma() const { return objGestorParametros->strParametro(QStringLiteral("IDIOMA")); }

QString clsMI130::strMensaje(const QString& p_strCodigo, const QString& p_strTipo) const {
    return objGestorMensajes->strMensaje(p_strCodigo, p_strTipo, strIdioma());
}

// Files the entry under m_lngNumeroDeclaracion, which is 0 until lngNumeroDeclaracionProceso is
// called, so the number has to be set first.
bool clsMI130::booRegistrar(const QString& p_strCodigo, const QString& p_strTipo, const QString& p_strDescripcion,
                            const QString& p_strReferencia) {
    return objGestorErrores->booActualizarFicheroErrores(m_lngNumeroDeclaracion, p_strCodigo, p_strTipo,
                                                         p_strDescripcion, p_strReferencia);
}

// Adds to the bar's present value instead of setting it, so the weights of the steps accumulate; a
// failed step leaves the bar where it was.
void clsMI130::Avanzar(clsGestorProgreso& p_GestorProgreso, int p_intAvance, bool p_booFallo) {
    if (!p_booFallo) p_GestorProgreso.curProgreso(p_GestorProgreso.curProgreso() + vb::Currency(p_intAvance));
}

bool clsMI130::booValidarValores(const vb::CollectionPtr& p_colValores) {
    clsDeclaracion130 declaracion;
    declaracion.lngNumeroDeclaracionProceso(m_lngNumeroDeclaracion);
    declaracion.objGestorErrores = objGestorErrores;
    declaracion.objGestorObjetos = objGestorObjetos;
    declaracion.objGestorMensajes = objGestorMensajes;
    declaracion.objGestorParametros = objGestorParametros;
    return declaracion.booValidar(*objGestorObjetos, p_colValores);
}

// Returns false once a step has failed. A cancel alone still returns true, though the log then
// closes with 099, so the result does not tell a cancelled declaration from a finished one.
bool clsMI130::booProcesarDeclaracion(const vb::CollectionPtr& p_colRegistros, const vb::CollectionPtr& p_colValores,
                                      const QString& p_strReferencia, clsGestorProgreso& p_GestorProgreso,
                                      clsDocPDF* p_objDocPDF) {
    bool fallo = false;
    QString referencia = p_strReferencia;
    m_booPreviewSinImprimir = false;
    // Baseline for the check at the end: the log belongs to the whole run, so only a rise in this
    // count shows that this declaration left a grave entry.
    const qint32 gravesAntes = objGestorErrores->lngErroresGraves();
    // Every statement traps on its own: a failure marks the declaration failed
    // and the later guarded steps are skipped, down to the closing entry.
    auto hacer = [&](auto&& cuerpo) {
        if (!ui::trapErrors(kTitulo, true, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    auto sigue = [&] { return !fallo && !p_GestorProgreso.booCancelado(); };
    auto texto = [&](const char* codigo) {
        p_GestorProgreso.strProcesoEnCurso(strMensaje(QString::fromLatin1(codigo), kMen));
    };
    // A null code keeps the present progress text and a weight of 0 leaves the bar alone. The
    // operation's result goes into fallo before Avanzar reads it, so a step that returns false
    // earns no progress.
    auto paso = [&](const char* codigo, int avance, auto&& operacion) {
        if (!sigue()) return;
        hacer([&] {
            if (codigo) texto(codigo);
            if (!operacion()) fallo = true;
            if (avance) Avanzar(p_GestorProgreso, avance, fallo);
        });
    };

    hacer([&] {
        p_GestorProgreso.curProgreso(vb::Currency());
        QCoreApplication::processEvents();
    });
    paso("115", 15, [&] { return booComprobarFormatoRegistros(p_colRegistros, referencia); });
    // The format check above still uses the driver's reference, because R04 is read only once the
    // records have passed it. The lambdas capture referencia itself, so the later steps see the
    // new value.
    paso(nullptr, 0, [&] {
        const QString r04 =
            strReferenciaDeclaracion(p_colRegistros, QStringLiteral("R04"), QStringLiteral("REFERENCIA"));
        // A fixed-width field is never empty: a blank one keeps the driver's
        // reference rather than leaving the declaration's entries without one.
        if (!r04.trimmed().isEmpty()) referencia = r04;
        return true;
    });
    paso("116", 15, [&] { return booComprobarCondicionesRegistros(p_colRegistros, referencia); });
    paso(nullptr, 0, [&] { return clsDeclaracion130().booNuevo(*objGestorObjetos, p_colValores); });
    paso("117", 15, [&] { return booCargarDeclaracion(p_colRegistros, p_colValores, referencia); });
    paso("118", 15, [&] { return booValidarValores(p_colValores); });

    bool vov = false;
    bool internet = false;
    paso(nullptr, 0, [&] {
        vov = FuncionesBasicas::INI_strLeerString(objGestorParametros->strFicheroParametros, QStringLiteral("Parametros"),
                                                  QStringLiteral("VOV"), QStringLiteral("N")) == u"S";
        internet = !objGestorParametros->strParametro(QStringLiteral("F_INTERNET")).isEmpty();
        return true;
    });
    // Has to come before the PDF417 step, which works on the same collection and needs the values
    // written here.
    paso(nullptr, 0, [&] { return booObtenerValoresCalculados(p_colValores, internet, vov); });
    auto bloques = vb::Collection::create();
    paso("119", 15, [&] { return booObtenerFicheroPDF(p_colValores, internet, vov, bloques); });

    // Cancelling is tested step by step inside this block and not here, so the clean-up of the
    // barcode files is reached even after a cancel. The weights above give 5 x 15 = 75; barcodes
    // add 15 and the end 30, which makes 120, or 150 with the 30 of an internet run.
    if (!fallo) {
        QString ficheroImpresion;
        QString bmp[3];
        hacer([&] {
            if (internet) {
                if (!p_GestorProgreso.booCancelado()) {
                    texto("143");
                    if (!booAcumularDeclaracionInternet(p_colValores, bloques, ficheroImpresion)) fallo = true;
                    Avanzar(p_GestorProgreso, 30, fallo);
                }
            } else if (!p_GestorProgreso.booCancelado()) {
                texto("144");
            }
        });
        if (sigue()) hacer([&] {
            texto("123");
            if (!booObtenerCodigosBarras(p_colValores, bmp[0], bmp[1], bmp[2])) fallo = true;
            Avanzar(p_GestorProgreso, 15, fallo);
        });
        if (!p_GestorProgreso.booCancelado()) hacer([&] {
            texto("144");
            if (!booImprimirDeclaracion(p_colValores, referencia, p_GestorProgreso, internet, ficheroImpresion,
                                        p_objDocPDF))
                fallo = true;
        });
        // Kept after the printing and in a guard of its own, so that a printing error does not
        // leave the barcode bitmaps behind.
        hacer([&] {
            for (const QString& f : bmp)
                if (!f.isEmpty()) BFG_FIC::booBorrarFichero(f);
        });
        hacer([&] { Avanzar(p_GestorProgreso, 30, fallo); });
    }
    hacer([&] {
        bloques.reset();
        QCoreApplication::processEvents();
    });

    // A closed preview without printing is the user's cancel of this declaration.
    const bool cancelado = p_GestorProgreso.booCancelado() || m_booPreviewSinImprimir;
    if (cancelado) booRegistrar(QStringLiteral("111"), kMen, strMensaje(QStringLiteral("111"), kMen), referencia);
    // Code 098 needs both no cancel and no failure. With 3 grave entries at the start and still 3
    // now, a 099 closing is logged a second time as GRV, and a cancelled declaration gets that
    // entry too.
    const QString cierre = !cancelado && !fallo ? QStringLiteral("098") : QStringLiteral("099");
    booRegistrar(cierre, kMen, strMensaje(cierre, kMen), referencia);
    // The main program fails a run on grave entries only: a declaration that
    // did not go through must leave one, even when no step logged its own.
    if (cierre == u"099" && objGestorErrores->lngErroresGraves() == gravesAntes)
        booRegistrar(cierre, QStringLiteral("GRV"), strMensaje(cierre, QStringLiteral("GRV")), referencia);
    return !fallo;
}
