#pragma once

#include "platform/vb/collection.h"

#include <QString>
#include <memory>

// One screen field format: how a bound value looks on the screen and what the
// user may type into it. The screen manager loads one per row of
// INTERFACES_PAN_FORMATOS; the value transfer works on a copy per control.
// Members a kind does not read keep the defaults below.
class clsFormato {
public:
    clsFormato() = default;

    QString strFormato() const { return m_formato; }
    void strFormato(const QString& v) { m_formato = v; }
    // "FECHA", "HORA", "IMPORTE", "NUMERO", "CODIGO" or "TEXTO".
    QString strFormatoGenerico() const { return m_formatoGenerico; }
    void strFormatoGenerico(const QString& v) { m_formatoGenerico = v; }
    bool booSigno() const { return m_signo; }
    void booSigno(bool v) { m_signo = v; }
    bool booSeparadoresMiles() const { return m_separadoresMiles; }
    void booSeparadoresMiles(bool v) { m_separadoresMiles = v; }
    // Never loaded from the table: the transfer sets it for numbers and amounts.
    qint32 lngNumeroMaximoDigitos() const { return m_numeroMaximoDigitos; }
    void lngNumeroMaximoDigitos(qint32 v) { m_numeroMaximoDigitos = v; }
    bool booCerosIZQ() const { return m_cerosIzq; }
    void booCerosIZQ(bool v) { m_cerosIzq = v; }
    bool booCerosDER() const { return m_cerosDer; }
    void booCerosDER(bool v) { m_cerosDer = v; }
    bool booCualquierCaracter() const { return m_cualquierCaracter; }
    void booCualquierCaracter(bool v) { m_cualquierCaracter = v; }
    bool booAlfabeticos() const { return m_alfabeticos; }
    void booAlfabeticos(bool v) { m_alfabeticos = v; }
    bool booDigitos() const { return m_digitos; }
    void booDigitos(bool v) { m_digitos = v; }
    bool booEspacios() const { return m_espacios; }
    void booEspacios(bool v) { m_espacios = v; }
    QString strOtrosCaracteres() const { return m_otrosCaracteres; }
    void strOtrosCaracteres(const QString& v) { m_otrosCaracteres = v; }
    QString strProhibidos() const { return m_prohibidos; }
    void strProhibidos(const QString& v) { m_prohibidos = v; }
    // 0 stands for the property's own length.
    qint32 lngLongitud() const { return m_longitud; }
    void lngLongitud(qint32 v) { m_longitud = v; }
    // 0 stands for the property's own decimals.
    qint32 lngDecimales() const { return m_decimales; }
    void lngDecimales(qint32 v) { m_decimales = v; }
    bool booPuntoComa() const { return m_puntoComa; }
    void booPuntoComa(bool v) { m_puntoComa = v; }
    bool booMostrarCero() const { return m_mostrarCero; }
    void booMostrarCero(bool v) { m_mostrarCero = v; }
    bool booMayusculas() const { return m_mayusculas; }
    void booMayusculas(bool v) { m_mayusculas = v; }

    // Loads the record from one row's values keyed by column name. False when
    // a column could not be read (reported, and the next one read); an
    // unknown kind and the "TEXTO" option conflict are only reported.
    bool booCargar(const vb::CollectionPtr& p_Valores);

private:
    bool cargarImporte(const vb::Collection& valores);
    bool cargarNumero(const vb::Collection& valores);
    bool cargarCodigo(const vb::Collection& valores);
    bool cargarTexto(const vb::Collection& valores);

    QString m_formato;
    QString m_formatoGenerico;
    bool m_signo = true;
    bool m_separadoresMiles = false;
    qint32 m_numeroMaximoDigitos = 0;
    bool m_cerosIzq = false;
    bool m_cerosDer = false;
    bool m_cualquierCaracter = true;
    bool m_alfabeticos = false;
    bool m_digitos = false;
    bool m_espacios = false;
    QString m_otrosCaracteres;
    QString m_prohibidos;
    qint32 m_longitud = 0;
    qint32 m_decimales = 0;
    bool m_puntoComa = false;
    bool m_mostrarCero = false;
    bool m_mayusculas = false;
};

using FormatoPantallaPtr = std::shared_ptr<clsFormato>;
Q_DECLARE_METATYPE(FormatoPantallaPtr)
