// The rewriting of texts for the host system: every character becomes one
// character that the host's fixed character set holds, so record widths stay.
#include "common/FuncionesBasicas.h"

#include "platform/win/codepage.h"

namespace FuncionesBasicas {

namespace {

constexpr int BLANCO = 32;

// Letters above 127 and the signs that look like them, by the letter they become.
int letraSinAdornos(int c) {
    if ((c >= 192 && c <= 198) || (c >= 224 && c <= 230)) return 'A';
    if (c == 128 || (c >= 200 && c <= 203) || (c >= 232 && c <= 235)) return 'E';
    if ((c >= 204 && c <= 207) || (c >= 236 && c <= 239)) return 'I';
    if ((c >= 210 && c <= 214) || c == 240 || (c >= 242 && c <= 246)) return 'O';
    if ((c >= 217 && c <= 220) || (c >= 249 && c <= 252)) return 'U';
    switch (c) {
    case 165: case 208: case 209: case 241: return 209;  // Ñ
    case 162: case 169: case 199: case 231: return 'C';
    case 163: return 'L';
    case 174: return 'R';
    case 215: return 'X';
    case 216: case 248: return '0';
    case 221: case 253: case 255: return 'Y';
    case 222: case 254: return 'P';
    case 223: return 'B';
    case 247: return '/';
    default: return BLANCO;
    }
}

int signoAscii(int c, bool opcion1, bool opcion2, bool opcion3, bool opcion4) {
    if (c < 32) return BLANCO;
    switch (c) {
    case '"': case '\'': case '[': case ']': case '^': case '`':
    case '{': case '|': case '}': case '~': case 127:
        return BLANCO;
    case '#': return opcion3 ? BLANCO : c;
    case '*': return opcion1 ? BLANCO : c;
    case '<': return opcion2 ? '(' : c;
    case '>': return opcion2 ? ')' : c;
    default: break;
    }
    if (c >= 'a' && c <= 'z' && opcion4) return c - 32;
    return c;
}

}  // namespace

int intCodigoHOST(int codigoAnsi, bool opcion1, bool opcion2, bool opcion3, bool opcion4) {
    if (codigoAnsi < 0 || codigoAnsi > 255) return BLANCO;
    if (codigoAnsi < 128) return signoAscii(codigoAnsi, opcion1, opcion2, opcion3, opcion4);
    return letraSinAdornos(codigoAnsi);
}

bool booConvertir_Cadena_HOST(QString& texto, qint16 opcion1, qint16 opcion2, qint16 opcion3,
                              qint16 opcion4) {
    const qsizetype longitud = texto.size();
    const bool o1 = opcion1 != 0, o2 = opcion2 != 0, o3 = opcion3 != 0, o4 = opcion4 != 0;
    for (qsizetype i = 0; i < longitud; ++i) {
        const QChar c = texto.at(i);
        QChar nuevo;
        if (c.unicode() < 128) {
            // The code page's first half is ASCII: its code is the character's own,
            // and a sign the host takes as it is leaves the text untouched.
            const int codigo = signoAscii(c.unicode(), o1, o2, o3, o4);
            if (codigo == c.unicode()) continue;
            nuevo = QChar(char16_t(codigo));
        } else {
            // A character that the ANSI code page lacks has no code: it goes as a blank.
            const int codigo = win::charCode(win::CodePage::Ansi1252, c);
            nuevo = win::charFromCode(win::CodePage::Ansi1252, intCodigoHOST(codigo, o1, o2, o3, o4));
        }
        texto[i] = nuevo;
    }
    return texto.size() == longitud;
}

bool booConvertirCadenaHOST_Parcial(QString& texto) { return booConvertir_Cadena_HOST(texto, 1, 0, 1, 0); }

bool booNormalizarCadenaHOST(QString& texto) { return booConvertir_Cadena_HOST(texto, 1, 1, 1, 1); }

bool booConvertirCadenaHOST_Mayusculas(QString& texto) { return booConvertir_Cadena_HOST(texto, 0, 0, 0, 1); }

QString strConvertirHOST_OEM(QString& texto) {
    if (!booConvertirCadenaHOST_Mayusculas(texto)) return QString();
    return strAnsiToOem(texto);
}

}  // namespace FuncionesBasicas
