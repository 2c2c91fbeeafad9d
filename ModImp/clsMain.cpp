// The run of the print module (its body follows).
#include "ModImp/clsMain.h"

#include "ModImp/clsMI130.h"
#include "libs/files/clsProcesadorFicheros.h"
#include "libs/objects/clsgestorObjetos.h"
#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/printsupport/ClsGestorErrores.h"
#include "libs/printsupport/clsGestorMensajes.h"
#include "libs/printsupport/clsGestorParametros.h"
#include "libs/printsupport/clsGestorProgreso.h"
#include "libs/printsupport/clsGestor_XML.h"

clsMain::clsMain(const QString& p_strLineaComandos, const QString& p_strCarpetaModulo, const win::Version& p_Version)
    : m_strLineaComandos(p_strLineaComandos), m_strCarpetaModulo(p_strCarpetaModulo), m_Version(p_Version) {}

clsMain::~clsMain() = default;

void clsMain::dtbDefiniciones(const BFG_BAS::DatabasePtr& p_Dtb) { m_dtb = p_Dtb; }
void clsMain::setFabricaPreview(FabricaVentanaPreview p_fabrica) { m_fabricaPreview = std::move(p_fabrica); }
void clsMain::setSuperficie(std::shared_ptr<print::Surface> p_superficie) { m_superficie = std::move(p_superficie); }
void clsMain::lngNumeroDeclaracionProceso(qint32 p_lngNumero) { m_lngNumeroDeclaracion = p_lngNumero; }

bool clsMain::booRealizarDeclaraciones(clsGestorProgreso&) { return false; }
bool clsMain::booInicializarAplicacion() { return false; }
bool clsMain::booComprobarFicheroDatos() { return false; }
bool clsMain::booLeerFicheroDatos(clsGestorProgreso&) { return false; }
bool clsMain::booTratarDeclaracion(const vb::CollectionPtr&, const vb::CollectionPtr&, clsGestorProgreso&, bool,
                                   clsDocPDF*) {
    return false;
}
std::unique_ptr<clsMI130> clsMain::objNuevoMI130() { return std::make_unique<clsMI130>(); }
void clsMain::booFaseInternet(clsGestorProgreso&, clsDocPDF&, bool&, const std::function<bool()>&) {}
void clsMain::prestarGestores(clsMI130&, clsGestorProgreso&) {}
QString clsMain::strVersion() const { return QString(); }
QString clsMain::strMensaje(const QString&, const QString&) const { return QString(); }
QString clsMain::strRutaModulo(const QString&) const { return QString(); }
