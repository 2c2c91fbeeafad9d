#pragma once

#include "platform/vb/collection.h"

#include <QString>

// The correspondence between the territory's numbering of the boxes
// (partidas) and the common transmission format's. A partida is a number and
// a sequence; a negative sequence means none, or any. The table is built in
// code for the declaration's model the first time it is asked for, and each
// record is held under both its territory key and its common key.
class clsConversorPartidas {
public:
    clsConversorPartidas();

    // False until AgregarConversiones has run.
    bool booAgregada() const { return m_booAgregada; }

    // Builds the table for the model: block A for "220" (compared exactly),
    // block B for any other, then block C.
    void AgregarConversiones(const QString& p_strModelo);

    // Territory to common. The outputs start as the inputs; type and
    // replacement value change only when a record applies. A unique-conversion
    // record converts only until the one that carries the last mark has.
    void ConversionKorvana_Comun(qint32 p_lngNumParKorvana, qint32 p_lngNumSecKorvana, qint32& p_lngNumParComun,
                                 qint32& p_lngNumSecComun, QString& p_strTipoComun, QString& p_strVecComun);
    // Common to territory; generable is true unless a record says otherwise.
    void ConversionComun_Korvana(qint32 p_lngNumParComun, qint32 p_lngNumSecComun, qint32& p_lngNumParKorvana,
                                 qint32& p_lngNumSecKorvana, QString& p_strTipoKorvana, bool& p_booGenerable) const;

    // "K_" + number + "_" + sequence, or "_K" for a negative sequence.
    static QString strClaveConversion(qint32 p_lngNumero, qint32 p_lngSecuencia);

    qsizetype lngNumeroConversiones() const { return m_colConversionesKorvana->Count(); }

private:
    struct Otros {
        QString tpKorvana, tpComun, vecComun;
        bool generable = true, unica = false, ultimo = false;
    };
    void AgregarConversion(qint32 p_lngNpKorvana, qint32 p_lngNsKorvana, qint32 p_lngNpComun, qint32 p_lngNsComun,
                           const Otros& p_Otros);
    void AgregarConversion(qint32 p_lngNpKorvana, qint32 p_lngNsKorvana, qint32 p_lngNpComun, qint32 p_lngNsComun);
    void AgregarBloqueA();
    void AgregarBloqueB();
    void AgregarBloqueC();

    bool m_booAgregada = false;
    bool m_booConversionUnicaRealizada = false;
    vb::CollectionPtr m_colConversionesKorvana;
    vb::CollectionPtr m_colConversionesComun;
};
