#pragma once

#include "platform/vb/collection.h"

#include <QString>

class IEscrito;
class IVentanaEscrito;
class QWidget;
struct VARGLOBAL;

// The procedures the three writs share, on the managers of the session.
namespace PRINCIPAL {

// Reads the first row of the connection's SELECT (keyed by the data set's
// instances) into the data set; False when there is none or anything failed.
bool booRecuperarDatosConexion(VARGLOBAL& g, const QString& p_strConexion, const vb::CollectionPtr& p_colDatos);

// Shows the first finding of a validation: its message and, when it names a
// property, ":", a line feed and the property's description; `p_strCampo`
// receives that property. As a question, Yes sets `p_booRespuesta`.
void MostrarError(VARGLOBAL& g, const vb::CollectionPtr& p_colErrores, const QString& p_strObjeto,
                  const QString& p_strIdioma, const QString& p_strTitulo, QString& p_strCampo, bool p_booPregunta,
                  bool& p_booRespuesta);

// Adds an empty text under every person key the collection lacks.
void CompletarDatosPersona(const vb::CollectionPtr& p_colPersona);

// The period's text in the language; "" for a number not in the list.
QString strDescripcionPeriodo(VARGLOBAL& g, const QString& p_strOrden, const QString& p_strIdioma);

// The writ's allegations or documentation as stored (the default while the
// writ is new); a writ found clears `p_booAlta`.
void RecuperarTexto(VARGLOBAL& g, QString& p_strTexto, const QString& p_strObjeto, const QString& p_strPropiedad,
                    IEscrito& p_objClase, bool& p_booAlta);
// Stores the text through its connection; once stored `p_booAlta` is cleared.
void GuardarTexto(VARGLOBAL& g, const QString& p_strTexto, const QString& p_strConexion, const QString& p_strObjeto,
                  const QString& p_strPropiedad, IEscrito& p_objClase, const QString& p_strIdioma, bool& p_booAlta);

// Lets the user choose a stored writ of the calling window's kind (of the
// taxpayer's NIF when one is given); a writ chosen becomes the class's.
void RecuperarDatos(VARGLOBAL& g, const vb::CollectionPtr& p_colPersona, IVentanaEscrito& p_frmOrigen,
                    IEscrito& p_objClase, bool& p_booAlta, const QString& p_strIdioma);

// Shows the value in the control bound to the property, unless the user has
// typed something there and neither flag is set.
void MostrarValor(VARGLOBAL& g, QWidget* p_frm, const QString& p_strPropiedad, const QString& p_strValor,
                  const QString& p_strInterfaz, const QString& p_strObjeto, bool p_booForzar, bool p_booSustituir);

// Whether a printer is installed; when none is, says so (message "PAN" 28 under
// the title "PAN" 24, in the language) before anything is asked for.
bool booHayImpresora(VARGLOBAL& g, const QString& p_strIdioma);

}  // namespace PRINCIPAL
