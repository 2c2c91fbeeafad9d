#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <QtGlobal>

// Fixed-width text records. A format ({FTO_NOM, FTO_REGS}) holds record
// layouts ({REG_NOM, REG_CPOS, REG_CPOS_TIPO}) in the order they were added;
// a layout holds its fields ({CPO_NOM, CPO_TIP, CPO_LON, CPO_VAL,
// CPO_DEFINE_TIPO}, and POS_INI, POS_FIN once computed) end to end from
// position 1. Names and fixed values are stored trimmed and upper-cased. The
// type fields (CPO_DEFINE_TIPO) tell which layout a line follows.
//
// Every operation traps its own errors: a box with the description under the
// operation's name, then its failure result (False, "" or nullptr).
namespace BFG_FOR_FIC {

vb::CollectionPtr colNuevoFormato(const QString& p_strNombre);
vb::CollectionPtr colNuevoRegistro(const QString& p_strNombre);
// The new field, added to the layout when one is given (nullptr when that fails).
vb::CollectionPtr colNuevoCampo(const QString& p_strNombre, const QString& p_strTipo, qint32 p_lngLongitud,
                                const QString& p_strValor, bool p_booDefineTipo,
                                const vb::CollectionPtr& p_Registro = nullptr);
bool booAgregarRegistro(const vb::CollectionPtr& p_Formato, const vb::CollectionPtr& p_Registro);
bool booAgregarCampo(const vb::CollectionPtr& p_Registro, const vb::CollectionPtr& p_Campo);

vb::CollectionPtr colRegistrosFormato(const vb::CollectionPtr& p_Formato);
vb::CollectionPtr colCamposRegistro(const vb::CollectionPtr& p_Registro);
vb::CollectionPtr colCamposTipoRegistro(const vb::CollectionPtr& p_Registro);
vb::CollectionPtr colRegistroFormato(const vb::CollectionPtr& p_Formato, const QString& p_strNombre);
// Gives every field of every layout its positions; run once the format is complete.
void ObtenerValoresCalculados(const vb::CollectionPtr& p_Formato);

// "NUM": the digits alone, cut on the left or filled with zeros; any other
// type: trimmed, cut on the right or filled with blanks. Width 0: neither.
QString strValorCampo(const vb::CollectionPtr& p_Campo, const QString& p_strValor);
// The layout's line from the values by field name; "" when a value is missing.
QString strGenerarRegistro(const vb::CollectionPtr& p_Registro, const vb::CollectionPtr& p_Valores);
QString strExtraerCampoRegistro(const QString& p_strLinea, const vb::CollectionPtr& p_Campo);
vb::CollectionPtr colValoresRegistro(const QString& p_strLinea, const vb::CollectionPtr& p_Registro);
// The first layout whose type fields all hold their fixed values.
bool booIdentificarRegistro(const vb::CollectionPtr& p_Formato, const QString& p_strLinea, QString& p_strNombre);

// Copies p_lngLongitud bytes from byte p_lngInicio (1 = first) of the file: as
// bytes into the file p_strDestino (a new "VOV" temporary file when empty), or
// as Windows-1252 text into p_strDestino. A stretch that is not wholly in the
// file fails before anything is written.
bool booExtraerCadenadeFichero(const QString& p_strFichero, qint64 p_lngInicio, qint64 p_lngLongitud,
                               QString& p_strDestino, bool p_booAFichero);

}  // namespace BFG_FOR_FIC
