#pragma once

#include "platform/vb/collection.h"

#include <QString>

class ClsProcesadorImpresion;
class FicheroTexto;
class IFicFC_XML;
class PictureBox;

// The print file and its pages.
//
// A print file is text, one record a line: the DOC record, then per page its PAG
// record and its CAM records, each line TYPE ":" { " " NAME "='" VALUE "'" }.
// In memory a record is a collection of property entries keyed by the name
// trimmed and upper-cased, each entry a collection of "PROPIEDAD",
// "DESCRIPCION_PROPIEDAD" and "VALOR". A stored page is a collection of
// "CAMPOS" (its CAM records) and "PROPIEDADES" (its PAG record).
//
// Operations that trap their own errors show the error under their own name and
// return their failure value (False, an empty text or nullptr).
namespace B_FUN_IMAGEN {

// --- records (print file records) ---
void AgregarPropiedad(const vb::CollectionPtr& registro, const QString& propiedad, const QString& descripcion,
                      const QString& valor);
vb::CollectionPtr colNuevoRegistroDOC();
vb::CollectionPtr colNuevoRegistroPAG();
vb::CollectionPtr colNuevoRegistroCAM();

// Writes the record's line to the open file, or, with a destination, appends it
// there without line end. Apostrophes, double quotes, CR and LF of a value become blanks.
bool booGenerarRegistro(FicheroTexto* fichero, const QString& tipo, const vb::CollectionPtr& registro,
                        const vb::CollectionPtr& destino = nullptr);
// Opens (replacing) the print file and writes its DOC line; the file stays open.
bool booIniciarFicheroDOC(FicheroTexto& fichero, const QString& ruta, const vb::CollectionPtr& registroDOC);
// Writes a page's PAG line (NUM_CAMPOS set to its CAM count) and its CAM lines;
// with a box-XML writer, also the page's box lines.
bool booAgregarPagina(FicheroTexto& fichero, const vb::CollectionPtr& pagina, IFicFC_XML* xml,
                      ClsProcesadorImpresion* procesador);

// Splits a line at its first colon: the type trimmed and upper-cased, the rest untouched.
bool booDescomponerRegistroImpresion(const QString& linea, QString& tipo, QString& resto);
// The properties of the rest of a line; nullptr after an error.
vb::CollectionPtr colObtenerValoresRegistro(const QString& resto);

// --- box XML of a page ---
// The lines of one PAG (opening or closing) or CAM record of a page, added to lineas
// or, for grouped list values, handed to the writer's list registry.
bool booGenerarRegistroXML(ClsProcesadorImpresion* procesador, const QString& tipo, const vb::CollectionPtr& lineas,
                           const vb::CollectionPtr& registroPAG, const vb::CollectionPtr& registroCAM, bool cierre,
                           IFicFC_XML& xml);
// A value in the common format's type: "IM" amounts as digits, "N3"/"PR" decimals with
// a point, "FE" dates as YYYYMMDD, "TX" with "&amp;", "EP" without blanks...
bool booConversionValorTipoXML(const QString& partidaTipo, const QString& valor, QString& tipoComun,
                               QString& valorComun);

// --- stored pages ---
vb::CollectionPtr colNuevaPagina();
void AgregarCampo(const vb::CollectionPtr& pagina, qint32 px, qint32 py, const QString& valor, const QString& tipo,
                  const QString& partidaContador, const QString& partidaNumero, qint32 partidaSecuencia,
                  const QString& partidaTipo, const QString& listaMarca, const QString& listaId,
                  const QString& listaTipo, const QString& listaFtoComun, bool noUsado, qint32 paginaDesglose,
                  const QString& tag);
QString strPropiedadObjeto(const vb::CollectionPtr& registro, const QString& propiedad);
void strPropiedadObjeto(const vb::CollectionPtr& registro, const QString& propiedad, const QString& valor);
QString strPropiedadPagina(const vb::CollectionPtr& pagina, const QString& propiedad);
void strPropiedadPagina(const vb::CollectionPtr& pagina, const QString& propiedad, const QString& valor);

// The printable pages of a print file (PAG records with their "SEEK" position);
// the DOC record goes into propiedadesDOC. nullptr after a failure.
vb::CollectionPtr colCargarIndicePaginas(const QString& ruta, vb::CollectionPtr& propiedadesDOC);
vb::CollectionPtr colCargarPagina_PorIndice(const QString& ruta, const vb::CollectionPtr& entrada);
// Reads one page from the file's current position, leaving it at the next page.
// The extra field joins the page whose IDENTIFICATIVO equals identificador,
// right after its first field.
vb::CollectionPtr colCargarPagina(FicheroTexto& fichero, const QString& identificador,
                                  const vb::CollectionPtr& campoExtra);
// Appends the pages of a print file to another (its DOC lines left out).
bool booAgregarFicImpresion(const QString& origen, const QString& destino);
bool booIdentificadorNulo(const QString& identificador);

// --- drawing a stored page ---
// Draws one text value with its top 40 twips above y: "MBO" in grey Impact 14 in
// one piece, any other kind in black Courier New 8, one character every 96 twips.
void EscribirValorEnPicBox(PictureBox& caja, qint32 x, qint32 y, const QString& texto, const QString& tipo);
// CODE\VERSION\FILE of the page's pre-print picture in a pre-print library.
QString strSubRutaFicheroImagen(const vb::CollectionPtr& propiedadesDOC, const vb::CollectionPtr& pagina);
bool booObtenerPreimpreso(const vb::CollectionPtr& propiedadesDOC, const vb::CollectionPtr& pagina,
                          const QString& carpetaBiblioteca, QString& rutaEncontrada, bool soloBiblioteca);
bool booEstablecerPreimpreso(const vb::CollectionPtr& propiedadesDOC, const vb::CollectionPtr& pagina,
                             const QString& carpetaBiblioteca, const QString& imagenSustituta, QString& rutaImagen,
                             bool& sustitutoUsado, bool soloBiblioteca);
bool booCargarImpresoEnPictureBox(PictureBox& caja, const vb::CollectionPtr& propiedadesDOC,
                                  const QString& rutaImagen, const vb::CollectionPtr& pagina,
                                  const QString& carpetaBiblioteca, const QString& imagenSustituta,
                                  bool soloBiblioteca);
void CargarCamposPic(PictureBox& caja, const vb::CollectionPtr& propiedadesDOC, const vb::CollectionPtr& pagina,
                     bool sustitutoUsado);
// The print size a barcode bitmap carries in its name
// (VOVBMPRBC_<code>_<width>_<height>_<serial>.BMP, twips).
bool booDimensionesImpresionBMP(const QString& ruta, qint32& ancho, qint32& alto);

}  // namespace B_FUN_IMAGEN
