#pragma once

#include <QString>

// The 4-character name code of a natural person's barcode records: up to four
// letters of the first name word, three of the second and one of the third,
// after the name is normalised (capitals, accents folded, "Ñ" stand-ins,
// abbreviated surnames written out) and particles are left out.
class clsConvAnagr {
public:
    // Empties the code; True when the name could be decomposed, with the code
    // (up to 8 characters, possibly empty).
    bool booGenerarAnagrama(const QString& nombre, QString& codigo) const;
    bool booDescomponerNombre(const QString& nombre, QString& tercera, QString& primera,
                              QString& segunda) const;
    QString strSustituirNombres(const QString& texto) const;
    QString strEquivalencias(const QString& texto) const;
};
