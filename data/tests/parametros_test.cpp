// The parameters file of a print run and of an internet run, written as the
// main program writes it, read back through the rows of MI_PARAMETROS: every
// key found, whatever its letter case, and no mandatory parameter left empty.
#include "programa.h"

#include "common/BFG_FINI.h"
#include "common/B_Utilidades_Comun.h"
#include "platform/vb/variant.h"
#include "platform/win/profile.h"

namespace {

// Adds to the program fixture the two sides being compared: the parameter rows of the definitions
// and a parameters file written key by key.
class Parametros : public datos::Programa {
protected:
    struct Fila {
        QString nombre, seccion, entrada, defecto, obligatorio, tipo;
    };

    // Reads the rows in SECUENCIA order, on which the comparison by position in the first test
    // depends.
    std::vector<Fila> filas() {
        std::vector<Fila> r;
        auto rs = lectura.Dtb()->OpenRecordset(
            QStringLiteral("SELECT NOMBRE, SECCION_INI, ENTRADA_INI, VALOR_DEFECTO, OBLIGATORIO, TIPO_DATO "
                           "FROM MI_PARAMETROS ORDER BY SECUENCIA"),
            dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            Fila f;
            // Same order as the columns of the SELECT: a column added or moved there must be added
            // or moved here too. A Null becomes an empty string.
            QString* campos[] = {&f.nombre, &f.seccion, &f.entrada, &f.defecto, &f.obligatorio, &f.tipo};
            for (int i = 0; i < 6; ++i) *campos[i] = vb::IsNull(rs->value(i)) ? QString() : rs->value(i).toString();
            r.push_back(f);
        }
        return r;
    }

    // The file as the road writes it: the keys of section "Parametros" in
    // their order, then the program-origin mark.
    QString escribir(const char* nombre, bool internet) {
        const QString fichero = carpeta.path(QString::fromLatin1(nombre));
        // An internet run names the file to send and has zero copies, no printer and no PDF. A
        // print run is the reverse, with two copies and one.
        const std::pair<const char*, QString> claves[] = {
            {"FICHERODATOS", carpeta.path("VOV1.tmp")},
            {"FICHEROERRORES", carpeta.path("VOV3.tmp")},
            {"FICHEROINTERNET", internet ? carpeta.path("Aurkezbide/130_2015_2T.130") : QString()},
            {"COPIASINTERESADO", internet ? "0" : "2"},
            {"COPIASADMINISTRACION", internet ? "0" : "1"},
            {"IMPRESORA", internet ? QString() : QStringLiteral("Impresora de la oficina")},
            {"VOV", "S"},
            {"IDIOMA", "E"},
            {"PREVISUALIZAR", " "},
            {"FicheroPDF", internet ? QString() : carpeta.path("Inprimaketak/130.pdf")},
            {"AbrirPDF", "N"},
        };
        // Keys without a value are written too, so the reader finds them present but empty, which
        // is not the same as absent.
        for (const auto& [clave, valor] : claves)
            B_Utilidades_Comun::EscribirINIFichero(fichero, "Parametros", QString::fromLatin1(clave), valor);
        // Adds TIPO_ORIGEN, which is not among the keys above and is read back as "I".
        BFG_FINI::GrabarMarcaOrigenPrograma(fichero);
        return fichero;
    }
};

TEST_F(Parametros, TheTwelveParametersReadTheKeysTheMainProgramWrites) {
    QStringList nombres, entradas;
    for (const Fila& f : filas()) {
        nombres << f.nombre;
        entradas << f.seccion + u'/' + f.entrada;
    }
    EXPECT_EQ(nombres, QStringList({"F_DATOS", "F_ERRORES", "F_INTERNET", "F_PDF", "COP_INT", "COP_ADM",
                                    "IMPRESORA", "PREVISUALIZAR", "IDIOMA", "TIPO_ORIGEN", "SOLO_UN_DOC",
                                    "TIPO_CARACTERES"}));
    // The file carries a VOV key, but no parameter row may read it.
    EXPECT_FALSE(nombres.contains(QStringLiteral("VOV")));
    // Only the first ten have a key in the file; SOLO_UN_DOC and TIPO_CARACTERES rely on their
    // defaults.
    EXPECT_EQ(entradas.mid(0, 10),
              QStringList({"Parametros/FICHERODATOS", "Parametros/FICHEROERRORES", "Parametros/FICHEROINTERNET",
                           "Parametros/FicheroPDF", "Parametros/COPIASINTERESADO", "Parametros/COPIASADMINISTRACION",
                           "Parametros/IMPRESORA", "Parametros/PREVISUALIZAR", "Parametros/IDIOMA",
                           "Parametros/TIPO_ORIGEN"}));
    for (const Fila& f : filas()) {
        if (f.nombre == u"TIPO_CARACTERES") {
            EXPECT_NE(f.defecto.trimmed().toUpper(), QStringLiteral("ASCII"));
        }
        EXPECT_TRUE(f.tipo == u"TXT" || f.tipo == u"NUM") << f.nombre.toStdString();
    }
}

TEST_F(Parametros, PrintAndInternetRunsGiveEveryParameterAValue) {
    for (const bool internet : {false, true}) {
        // A separate file for each kind of run, so that no key is left over from the other.
        const QString fichero = escribir(internet ? "VOVI.tmp" : "VOVP.tmp", internet);
        for (const Fila& f : filas()) {
            const std::optional<QString> leido = win::profile::value(fichero, f.seccion, f.entrada);
            const bool escrito = f.nombre != u"SOLO_UN_DOC" && f.nombre != u"TIPO_CARACTERES";
            EXPECT_EQ(leido.has_value(), escrito) << f.nombre.toStdString() << " internet " << internet;
            // The default stands in only for an absent key. One that is present but blank, such as
            // PREVISUALIZAR with its single space, stays empty and would fail below if its row
            // were mandatory.
            const QString valor = leido.value_or(f.defecto).trimmed();
            if (f.obligatorio == u"S") {
                EXPECT_FALSE(valor.isEmpty()) << f.nombre.toStdString() << " internet " << internet;
                if (f.tipo == u"NUM") {
                    // toInt gives 0 for text that is not a number, so this refuses that as well as
                    // zero. The internet run writes 0 copies, so a copies row cannot be both
                    // mandatory and NUM.
                    EXPECT_GT(valor.toInt(), 0) << f.nombre.toStdString();
                }
            }
        }
        // The Windows functions find keys whatever their letter case.
        EXPECT_TRUE(win::profile::value(fichero, "PARAMETROS", "ficheropdf").has_value());
        EXPECT_EQ(win::profile::readString(fichero, "Parametros", "COPIASINTERESADO"),
                  internet ? QStringLiteral("0") : QStringLiteral("2"));
        EXPECT_EQ(win::profile::readString(fichero, "Parametros", "TIPO_ORIGEN"), QStringLiteral("I"));
    }
}

}  // namespace
