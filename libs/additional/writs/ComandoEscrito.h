#pragma once

#include <QString>
#include <optional>

// What the main program does to open a writ, from its menu or from the
// declarant list's pop-up: the writ class with the program folder's read
// database and the work folder's user database (and the declarant, from the
// list), shown in the language with the test flag; released when it closes.
namespace ComandoEscrito {

// The pop-up's entries in order; the menu's commands use the same numbers.
enum class Escrito { Rectificacion = 1, Requerimiento = 2, Recurso = 3 };

struct Declarante {
    QString strNif;
    QString strNombre;
};

void Mostrar(Escrito p_Escrito, const QString& p_strCarpetaPrograma, const QString& p_strCarpetaTrabajo,
             const QString& p_strIdioma, bool p_booPruebas, const std::optional<Declarante>& p_Declarante = std::nullopt);

}  // namespace ComandoEscrito
