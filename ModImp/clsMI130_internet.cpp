// The declarations of an internet run: each added to the filing-file writer,
// all of them checked together, and the filing file written.
#include "ModImp/clsMI130.h"

#include "ModImp/clsDeclaracion130.h"
#include "common/BFG_FIC.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/printsupport/ClsGestorErrores.h"
#include "libs/printsupport/clsGestor_XML.h"
#include "libs/printsupport/clsGestorMensajes.h"
#include "platform/ui/dialogs.h"
#include "platform/win/version.h"

using namespace ValoresDeclaracion;

namespace {

// Gathers declarations for one filing file and writes it. booAcumularDeclaracionInternet hands a
// declaration's print map to the writer, booValidarModeloEjercicioPeriodoXML compares the
// declarations with each other and fills the collection of common data, and
// booGenerarFicheroInternet passes that collection to the writer to produce the file. The order
// follows from the data: the file needs the common data, and these are filled only when the
// comparison found nothing wrong.
const QString kXmlImp = QStringLiteral("XMLIMP");
const QString kGrave = QStringLiteral("GRV");

}  // namespace

// Returns the name of the temporary print file through p_strFicheroImpresion. The same name goes
// to the writer, so the declaration's print copy must end up under exactly this name.
bool clsMI130::booAcumularDeclaracionInternet(const vb::CollectionPtr& p_colValores,
                                              const vb::CollectionPtr& p_colBloques, QString& p_strFicheroImpresion) {
    bool fallo = false;
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(QStringLiteral("Acumular Declaración Internet"), false, [&] {
                cuerpo();
                return true;
            }))
            fallo = true;
    };
    paso([&] {
        p_strFicheroImpresion = BFG_FIC::strNombreFicheroTemporal(QStringLiteral("VOV"));
        // Every name handed out is also kept in the run's list, if there is one; an empty name is
        // not.
        if (colFicherosImpresion && !p_strFicheroImpresion.isEmpty()) colFicherosImpresion->append(p_strFicheroImpresion);
    });
    auto mapa = vb::Collection::create();
    paso([&] {
        if (!clsDeclaracion130().booObtenerMAC_IMP(*objGestorObjetos, p_colValores, mapa, true)) fallo = true;
    });
    // The declaration reaches the writer even when its print values failed.
    paso([&] {
        objGestorXML->AddDeclaracion(mapa, vb::Collection::create(), p_colBloques, false, p_strFicheroImpresion, 1);
    });
    return !fallo;
}

// Trims and upper-cases the NIF before it is compared and stored, so " 12345678z" and "12345678Z"
// count as the same. False means it was already there, and the collection is left unchanged.
bool clsMI130::booAgregarNIFUnico(const QString& p_strNIF, vb::Collection& p_colNIFs) {
    const QString nif = p_strNIF.trimmed().toUpper();
    if (p_colNIFs.Exists(nif)) return false;
    p_colNIFs.Add(nif, nif);
    return true;
}

// Goes through all the declarations even after a finding, so one run reports every problem.
// p_colXML is touched only when there was none.
bool clsMI130::booValidarModeloEjercicioPeriodoXML(const vb::CollectionPtr& p_colDatosInternet,
                                                   const vb::CollectionPtr& p_colXML) {
    const QString titulo = QStringLiteral("Validar Modelo, Ejercicio y Período");
    const QString referencia = QStringLiteral("-----------");
    clsgestorObjetos& g = *objGestorObjetos;
    bool fallo = false;
    auto hallazgo = [&](const char* codigo, const QString& texto) {
        // Logged with declaration number 0 and a reference of dashes, because these findings
        // concern the file as a whole.
        objGestorErrores->booActualizarFicheroErrores(0, QString::fromLatin1(codigo), kGrave, texto, referencia);
        fallo = true;
    };
    vb::Collection nifs;
    QString periodoRun;
    qint32 ejercicioRun = 0;
    bool primera = true;
    for (const QVariant& item : *p_colDatosInternet) {
        if (!ui::trapErrors(titulo, false, [&] {
                const auto d = item.value<vb::CollectionPtr>();
                const QString modelo = strValor(g, d, kXmlImp, QStringLiteral("XML_MODELO"));
                const qint32 ejercicio = lngValor(g, d, kXmlImp, QStringLiteral("XML_EJERCICIO"));
                const QString periodo = strValor(g, d, kXmlImp, QStringLiteral("XML_PERIODO"));
                const QString nif = strValor(g, d, kXmlImp, QStringLiteral("XML_NIF"));
                // The first declaration with a NIF passes, and each later one with the same NIF
                // gives a finding that names it.
                if (!booAgregarNIFUnico(nif, nifs))
                    hallazgo("110", strMensaje(QStringLiteral("110"), kGrave) + QStringLiteral(" -> ") + nif);
                if (modelo != u"130") hallazgo("005", strMensaje(QStringLiteral("005"), kGrave) + modelo);
                // The first declaration read without an error sets the period and the year for the
                // run, so it cannot fail the two comparisons below. With periods 1T, 1T and 2T the
                // third gives 109.
                if (primera) {
                    periodoRun = periodo;
                    ejercicioRun = ejercicio;
                    primera = false;
                }
                if (periodo != periodoRun) hallazgo("109", strMensaje(QStringLiteral("109"), kGrave));
                if (ejercicio != ejercicioRun) hallazgo("108", strMensaje(QStringLiteral("108"), kGrave));
                return true;
            }))
            fallo = true;
    }
    if (!fallo && !ui::trapErrors(titulo, false, [&] {
            while (p_colXML->Count() > 0) p_colXML->Remove(1);
            // The checks above make model, year and period the same for all, so the first
            // declaration can speak for the file. With no declarations Item(1) raises an error,
            // and the result is false.
            const auto d = p_colDatosInternet->Item(1).value<vb::CollectionPtr>();
            auto clave = [&](const QString& objeto, const char* propiedad) {
                // Keys are built from the property's counter, not its name: a counter of 12 gives
                // "K_12". Whoever reads p_colXML has to form them the same way.
                return QStringLiteral("K_") + QString::number(g.lngContador(objeto, QString::fromLatin1(propiedad)));
            };
            p_colXML->Add(strValor(g, d, kXmlImp, QStringLiteral("XML_MODELO")), clave(kXmlImp, "XML_MODELO"));
            p_colXML->Add(lngValor(g, d, kXmlImp, QStringLiteral("XML_EJERCICIO")), clave(kXmlImp, "XML_EJERCICIO"));
            // The file gets the period's code, while the comparison above used XML_PERIODO.
            p_colXML->Add(strValor(g, d, kXmlImp, QStringLiteral("XML_COD_PERIODO")), clave(kXmlImp, "XML_COD_PERIODO"));
            p_colXML->Add(strValor(g, d, kXmlImp, QStringLiteral("XML_ORIGEN")), clave(kXmlImp, "XML_ORIGEN"));
            p_colXML->Add(strValor(g, d, QStringLiteral("OTROS"), QStringLiteral("VERSION")),
                          clave(QStringLiteral("OTROS"), "VERSION"));
            return true;
        }))
        fallo = true;
    return !fallo;
}

// p_colXML must have been filled by booValidarModeloEjercicioPeriodoXML. False is returned both
// when the writer reports an error and when one is raised, but only the first adds an entry to the
// error log here.
bool clsMI130::booGenerarFicheroInternet(const QString& p_strFicheroInternet, const vb::CollectionPtr& p_colXML) {
    return ui::trapErrors(QStringLiteral("Generar Fichero Internet"), false, [&] {
        // The running program's own version goes into the call as three texts.
        const win::Version v = win::programVersion();
        if (objGestorXML->booGenerarFichero(p_strFicheroInternet, p_colXML, false, m_lngNumeroDeclaracion,
                                            QString::number(v.major), QString::number(v.minor),
                                            QString::number(v.revision), true, QString()))
            return true;
        // The writer's own grave entry by its code; a filing file that could not
        // be written ("E4") also fails each declaration it was to hold, which
        // the run logs beside each declaration's closing.
        const QString error = objGestorXML->strCodigoError;
        // E1 gives 105 and E2 gives 106; every other code, an empty one included, gives 107.
        const QString codigo = error == u"E1"   ? QStringLiteral("105")
                               : error == u"E2" ? QStringLiteral("106")
                                                : QStringLiteral("107");
        const QString texto = strMensaje(codigo, kGrave);
        objGestorErrores->booActualizarFicheroErrores(m_lngNumeroDeclaracion, codigo, kGrave, texto,
                                                      QStringLiteral("----------"));
        return false;
    });
}
