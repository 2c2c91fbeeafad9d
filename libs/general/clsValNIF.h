#pragma once

#include "libs/general/clsValidacion.h"

#include <QString>

// Analyses a Spanish tax identifier as a user typed it: the NIF of a natural
// person, the NIE of a foreign national and the CIF of an entity. Assigning a
// value analyses it at once; the getters give the outcome. Wrong input never
// raises or shows a message: it ends as false outcomes and an error number.
// Properties are a getter and a setter of the same name; members are declared in
// the order of the class's published interface.
class clsValNIF {
public:
    // The identifiers beginning "AZBD" that the test programs use are accepted
    // only by a test build: the build-time flag comes from the caller, and
    // without it no revision number set at run time opens that door.
    explicit clsValNIF(bool booCompilacionPruebas = false);

    bool booPFNormal() const;
    bool booPFMenorDeEdad() const;
    bool booPFResidenteEnExtranjero() const;
    bool booPFExtranjeroConNie() const;
    bool booPFExtranjeroConNie_X() const;
    bool booPFExtranjeroConNie_Y() const;
    bool booPFExtranjeroConNie_Z() const;
    bool booPFExtranjeroConNieNoResidente() const;
    bool booPFExtranjeroSinNie() const;
    bool booPJSociedadAnonima() const;
    bool booPJSociedadLimitada() const;
    bool booPJSociedadColectiva() const;
    bool booPJSociedadComanditaria() const;
    bool booPJComunidadDeBienes() const;
    bool booPJSociedadCooperativa() const;
    bool booPJAsociacion() const;
    bool booPJSociedadCivil() const;
    bool booPJComunidadDePropietarios() const;
    bool booPJEntidadRegimenAtribucionRentas() const;
    bool booPJEntidadNoResidente() const;
    bool booPJCorporacionLocal() const;
    bool booPJOrganismoAutonomo() const;
    bool booPJOrganoDeLaAdministracion() const;
    bool booPJOrganismoEstatalLocal() const;
    bool booPJUnionTemporalEmpresas() const;
    bool booPJOtrasAsociaciones() const;
    bool booPJEstablecimientoNOResidente() const;
    bool booPJInstitucionReligiosa() const;

    bool booDesconocido() const { return m_booDesconocido; }
    void booDesconocido(bool v);
    qint16 intError() const { return m_objValidacion.intError(); }
    QString strValor() const { return m_objValidacion.strValor(); }
    bool booVal_Correcto() const { return m_objValidacion.booValor_Correcto(); }
    bool booAutoFormato() const { return m_booAutoFormato; }
    void booAutoFormato(bool v) { m_booAutoFormato = v; }
    bool booFmt_Correcto() const { return m_objValidacion.booFormato_Correcto(); }
    bool booPJ() const { return booFmt_Correcto() && m_booPJ; }
    QString strLetra_Control() const { return booFmt_Correcto() ? m_strLetra_Control : QString(); }
    QString strDigito_Control() const { return booFmt_Correcto() ? m_strDigito_Control : QString(); }
    bool booPF() const { return booFmt_Correcto() && m_booPF; }
    void intAppRevision(qint16 v) { m_intAppRevision = v; }
    void strValor(const QString& valor) { Asignar_Valor(valor, KindAny); }
    void strValorNIF(const QString& valor) { Asignar_Valor(valor, KindNif); }
    void strValorCIF(const QString& valor) { Asignar_Valor(valor, KindCif); }

private:
    enum Kind { KindAny = 0, KindNif = 1, KindCif = 2 };

    void Asignar_Valor(const QString& texto, int kind);
    QString zeroFilled(const QString& v) const;
    void Limpiar();
    bool Analizar(int kind);
    bool AnalizarComoNif(const QString& s);
    bool AnalizarComoCif(const QString& s);
    bool Validar(int kind);
    bool acceptsTestPrefix(const QString& s) const;
    bool marked(bool kindFlag, const QString& list, QChar c) const;
    bool markPosition(const QString& list, QChar c);
    bool personMark(QChar c) const;
    bool entityMark(QChar c) const;

    bool m_booCompilacionPruebas;
    qint16 m_intAppRevision = 0;
    clsValidacion m_objValidacion;
    bool m_booAutoFormato = false;
    bool m_booDesconocido = false;
    bool m_booPJ = false;
    bool m_booPF = false;
    QString m_strLetra_Control;
    QString m_strDigito_Control;
    QString m_strMarcas;
};
