/*
 * Turns the records of a print page into lines of XML, one record per call of
 * booGenerarRegistroXML. A CAM record passes through lineasCampo, which settles its list and box
 * number, has booConversionValorTipoXML normalise its value and builds a PARTIDA element in a
 * Grupo; other records give an opening or closing PAGINA line. The finished group is appended to
 * the caller's lineas or, for a marked field of a grouped list, handed to the IFicFC_XML object.
 * Lines are appended in call order, so the caller decides the order of the document.
 */
#include "libs/print/core/B_FUN_IMAGEN.h"

#include "libs/print/core/ClsProcesadorImpresion.h"
#include "libs/print/core/IFicFC_XML.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

namespace B_FUN_IMAGEN {

namespace {

const QString kBlancos3 = QStringLiteral("   ");
const QString kBlancos6 = QStringLiteral("      ");

QString elemento(const char* nombre, const QString& valor) {
    const QString n = QString::fromLatin1(nombre);
    return kBlancos6 + u'<' + n + u'>' + valor + QStringLiteral("</") + n + u'>';
}

void avisarConversion(const QString& error, const QString& valor, const QString& tipo) {
    ui::msgBox(QStringLiteral("Error al generar partida XML: ") + error + QStringLiteral("\r\n\r\nValor: ") + valor +
                   QStringLiteral("\r\n\r\nTipo:  ") + tipo,
               ui::Icon::Information);
}

// Empty text passes; a sign, a blank or a decimal separator fails, so "-5" does not count as
// digits.
bool soloDigitos(const QString& texto) {
    for (const QChar c : texto)
        if (!c.isDigit()) return false;
    return true;
}

// Text that is empty or does not begin with a number gives 0, so the tests on PARTIDA_NUMERO and
// TAG treat 0 as no number at all.
qint32 numero(const vb::CollectionPtr& registro, const char* propiedad) {
    return vb::CLng(vb::Val(strPropiedadObjeto(registro, QString::fromLatin1(propiedad))));
}

// Holds the lines of one record until it is known where they go. Data lines carry their element
// name as key, the enclosing tags have none. A key is used once per group, so each record starts
// with a fresh Grupo.
struct Grupo {
    vb::CollectionPtr lineas = vb::Collection::create();
    void sinClave(const QString& linea) { lineas->Add(linea); }
    void conClave(const char* clave, const QString& linea) { lineas->Add(linea, QString::fromLatin1(clave)); }
};

// The lines of one CAM record; false when its value does not convert. sinPartida
// tells a value outside boxes and lists, which makes no lines at all.
bool lineasCampo(ClsProcesadorImpresion*, const vb::CollectionPtr& pag, const vb::CollectionPtr& cam,
                 IFicFC_XML& xml, Grupo& grupo, bool& sinPartida, bool& agrupada, bool& listaAgrupada,
                 QString& idLista, qint32& desglose) {
    const bool marcada = strPropiedadObjeto(cam, "LISTA_MARCA").trimmed().toUpper() == QLatin1String("S");
    idLista = strPropiedadObjeto(cam, "LISTA_ID").trimmed().toUpper();
    const qint32 partida = numero(cam, "PARTIDA_NUMERO");
    const QString opciones = strPropiedadObjeto(cam, "LISTA_FTO_COMUN").trimmed().toUpper();
    bool secuenciaCero = false;
    listaAgrupada = false;
    // A field with a list id is grouped unless its options hold NO_AGRUPAR. Options are searched
    // as parts of one text, so several can stand together. TFI replaces the id read from LISTA_ID,
    // which brings such fields under one list id.
    if (!idLista.isEmpty()) {
        listaAgrupada = !opciones.contains(QLatin1String("NO_AGRUPAR"));
        secuenciaCero = opciones.contains(QLatin1String("PONER_SECUENCIA_CERO"));
        if (opciones.contains(QLatin1String("TFI"))) idLista = QStringLiteral("TFI");
    }
    agrupada = marcada;
    // Tested before the conversion, so a value that makes no lines cannot raise a message box
    // about its type. A field with a list id goes on even when its box number is 0.
    sinPartida = idLista.isEmpty() && partida < 1;
    if (sinPartida) return true;
    QString tipo;
    QString valor;
    if (!booConversionValorTipoXML(strPropiedadObjeto(cam, "PARTIDA_TIPO"), strPropiedadObjeto(cam, "VALOR"), tipo,
                                   valor))
        return false;
    const qint32 secuencia = secuenciaCero ? 0 : numero(cam, "PARTIDA_SECUENCIA");
    desglose = numero(cam, "PAGINA_DESGLOSE");
    // Both start from the record's own numbers, which therefore stand if the conversion leaves
    // them as they are. An empty tipoComun afterwards means that the type found above is kept.
    qint32 comun = partida;
    qint32 secuenciaComun = secuencia;
    QString tipoComun;
    QString valorError;
    xml.ConversionKorvana_Comun(partida, secuencia, comun, secuenciaComun, tipoComun, valorError);
    const bool modelo220 = xml.strModelo() == QLatin1String("220");
    if (modelo220) {
        const qint32 tag = numero(cam, "TAG");
        // The TAG replacement comes first, so the page test on code 13 also sees a code taken from
        // TAG: box 2850 with TAG 13 is written on page 01 and becomes -1 on page 02.
        if ((partida == 2850 || partida == 2851) && tag != 0) comun = tag;
        if (comun == 13 && strPropiedadObjeto(pag, "ID_PAG_FTO_COMUN") != QLatin1String("01")) comun = -1;
    }
    if (!tipoComun.isEmpty()) {
        tipo = tipoComun;
        // A type forced to ENT takes digits only; a value such as "12.5" or "-5" is replaced by
        // valorError, while an empty one stays empty.
        if (tipoComun == QLatin1String("ENT") && !soloDigitos(valor)) valor = valorError;
    }
    // A negative code leaves the group empty but still reports success: the field is left out, not
    // in error. Code 0 is written.
    if (comun < 0) return true;
    grupo.sinClave(kBlancos3 + QStringLiteral("<PARTIDA>"));
    grupo.conClave("CODIGO", elemento("CODIGO", QString::number(comun)));
    if (modelo220) grupo.conClave("DESGLOSE", elemento("DESGLOSE", QString::number(desglose)));
    grupo.conClave("SECUENCIA", elemento("SECUENCIA", QString::number(secuenciaComun)));
    grupo.conClave("VALOR", elemento("VALOR", valor));
    grupo.conClave("TIPO", elemento("TIPO", tipo));
    grupo.conClave("PX", elemento("PX", strPropiedadObjeto(cam, "PX")));
    grupo.conClave("PY", elemento("PY", strPropiedadObjeto(cam, "PY")));
    grupo.sinClave(kBlancos3 + QStringLiteral("</PARTIDA>"));
    return true;
}

}  // namespace

// Both results are cleared first, so an unknown type leaves them empty. A date of the wrong length
// returns false with tipoComun already FEC and the trimmed value in valorComun. The message box
// shows the value as it was passed in, blanks included.
bool booConversionValorTipoXML(const QString& partidaTipo, const QString& valor, QString& tipoComun,
                               QString& valorComun) {
    tipoComun.clear();
    valorComun.clear();
    return ui::trapErrors(QStringLiteral("booConversionValorTipoXML"), false, [&] {
        const QString tipo = partidaTipo.trimmed().toUpper();
        QString v = valor.trimmed();
        if (tipo == QLatin1String("MR")) {
            tipoComun = QStringLiteral("MAR");
        } else if (tipo == QLatin1String("EP")) {
            tipoComun = QStringLiteral("TXT");
            v.remove(u' ');
        } else if (tipo == QLatin1String("TX")) {
            tipoComun = QStringLiteral("TXT");
            v.replace(u'&', QStringLiteral("&amp;"));
        } else if (tipo == QLatin1String("N0") || tipo == QLatin1String("IM")) {
            tipoComun = tipo == QLatin1String("N0") ? QStringLiteral("ENT") : QStringLiteral("IMP");
            // Both separators go and the digits stay, so "1.234,56" becomes "123456".
            v.remove(u'.').remove(u',');
        } else if (tipo == QLatin1String("N3") || tipo == QLatin1String("PR")) {
            tipoComun = tipo == QLatin1String("N3") ? QStringLiteral("DEC") : QStringLiteral("PCT");
            // The thousands dots must go before the comma becomes a dot, or the decimal point
            // would be removed with them: "1.234,56" gives "1234.56".
            v.remove(u'.').replace(u',', u'.');
        } else if (tipo == QLatin1String("FE")) {
            tipoComun = QStringLiteral("FEC");
            // Day, month and year are cut out by position and put in the order year, month, day:
            // "31122023" and "31/12/2023" both give "20231231". In the longer form the characters
            // at the two separator positions are dropped unread. An empty date passes as empty.
            if (v.size() == 8) {
                v = v.mid(4, 4) + v.mid(2, 2) + v.left(2);
            } else if (v.size() == 10) {
                v = v.mid(6, 4) + v.mid(3, 2) + v.left(2);
            } else if (!v.isEmpty()) {
                valorComun = v;
                avisarConversion(QStringLiteral("Valor incorrecto en partida tipo fecha."), valor, tipo);
                return false;
            }
        } else {
            avisarConversion(QStringLiteral("Tipo de partida desconocido."), valor, tipo);
            return false;
        }
        valorComun = v;
        return true;
    });
}

// For a record other than CAM, cierre chooses between the closing and the opening PAGINA line. For
// CAM, the result is false when the value does not convert or the list data is not accepted.
bool booGenerarRegistroXML(ClsProcesadorImpresion* procesador, const QString& tipo, const vb::CollectionPtr& lineas,
                           const vb::CollectionPtr& registroPAG, const vb::CollectionPtr& registroCAM, bool cierre,
                           IFicFC_XML& xml) {
    return ui::trapErrors(QStringLiteral("booGenerarRegistroXML"), false, [&] {
        Grupo grupo;
        bool correcto = true;
        bool agrupada = false;
        bool listaAgrupada = false;
        QString idLista;
        qint32 desglose = 0;
        const bool esCampo = tipo == QLatin1String("CAM");
        if (esCampo) {
            bool sinPartida = false;
            correcto = lineasCampo(procesador, registroPAG, registroCAM, xml, grupo, sinPartida, agrupada,
                                   listaAgrupada, idLista, desglose);
            if (sinPartida) return true;
            if (!correcto) grupo = Grupo();
        } else {
            grupo.sinClave(cierre ? kBlancos3 + QStringLiteral("</PAGINA>")
                                  : kBlancos3 + QStringLiteral("<PAGINA NUM='") +
                                        strPropiedadObjeto(registroPAG, "ID_PAG_FTO_COMUN") + QStringLiteral("'>"));
        }
        // Only marked fields of a grouped list go to xml. Their lines do not enter lineas, which
        // gets at most a marker line.
        if (esCampo && agrupada && listaAgrupada) {
            // The key joins list and desglose, for example "TFI_2", so each desglose has a marker
            // of its own. The marker is added only while xml does not know the key, at the point
            // that lineas has reached.
            const QString clave = idLista + u'_' + QString::number(desglose);
            if (!xml.booListaRegistrada(clave)) lineas->Add(QStringLiteral(">>>LIST-BOOKMARK<<<") + clave);
            correcto &= xml.booAgregarDatosLista(idLista, grupo.lineas, desglose);
            return correcto;
        }
        // If the page test throws, the page counts as no annex and its lines are written.
        bool anexo = false;
        try {
            anexo = procesador &&
                    procesador->booEsPaginaAnexo(strPropiedadObjeto(registroPAG, "IDENTIFICATIVO").trimmed().toUpper());
        } catch (...) {
        }
        // Lines of an annex page are held back here, PAGINA tags included. So are unmarked fields
        // of a grouped list: they are converted and checked, but give no output.
        if (!anexo && !(esCampo && listaAgrupada))
            for (const QVariant& linea : *grupo.lineas) lineas->Add(linea);
        return correcto;
    });
}

}  // namespace B_FUN_IMAGEN
