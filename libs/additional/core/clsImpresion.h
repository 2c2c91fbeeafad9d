#pragma once

#include "platform/vb/collection.h"

#include <QString>

class ClsProcesadorImpresion;
class clsPaginaImpresion;
struct VARGLOBAL;

// Prints a writ's pages through the print engine: the long texts of a page
// are wrapped into its lists' lines, the lines beyond a list's room are kept
// for the list's annex page, and the list's total fields show how many annex
// sheets they take. Every printed line is in capitals without accents.
class clsImpresion {
public:
    // Prints an annex page whose first list receives `p_colDetalles`.
    void ImprimirPaginaAnexo(ClsProcesadorImpresion& p_objProcImp, const clsPaginaImpresion& p_objPagAnexo,
                             const vb::CollectionPtr& p_colMAC, const vb::CollectionPtr& p_colDetalles);
    // Fills and prints an ordinary page; the overflow of its lists goes into
    // `p_colListadosAnexos` under each list's annex page.
    void ImprimirPaginaNormal(ClsProcesadorImpresion& p_objProcImp, const clsPaginaImpresion& p_objPagina,
                              const vb::CollectionPtr& p_colMAC, const QString& p_strTitulo,
                              const vb::CollectionPtr& p_colListadosAnexos);

    // Asks place, date, printer and copies (the administration's not offered);
    // True when accepted, the four values then given back.
    bool booRecuperarDatosImpresion(VARGLOBAL& p_Globales, const QString& p_strIdioma, QString& p_strLoc,
                                    QString& p_strFecha, QString& p_strImpresora, qint16& p_intCop);

    // Appends the text's lines of at most `p_lngAncho` characters, each a
    // collection under `p_strClave`; a width below 1 wraps at one character.
    static void TextoAColeccion(const vb::CollectionPtr& p_colLineas, const QString& p_strTexto, qint32 p_lngAncho,
                                const QString& p_strClave);
    // The annex sheets `p_intLineas` lines need at `p_intPorHoja` a sheet; a
    // sheet of 0 lines counts 0 sheets.
    static qint16 intCalcularNumeroHojas(qint16 p_intLineas, qint16 p_intPorHoja);
};
