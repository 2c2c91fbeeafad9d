#include "apoyo.h"

// Every text the engine's windows ask for is shipped in both languages: a
// missing one would put a box in front of the user each time a window opens.
TEST(MensajesMotor, CadaCodigoEnAmbosIdiomas) {
    const char* codigos[] = {
        // preview window
        "PREVISUALIZACION", "IMPRIMIR", "OBTENER_DECLARACION", "CERRAR", "CANCELAR", "MOVER", "CENTRAR",
        "PRIMERA_PAGINA", "PAGINA_ANTERIOR", "PAGINA_SIGUIENTE", "ULTIMA_PAGINA", "BUSCAR_PAGINA",
        "IMPRESION_BORRADOR", "BORRADOR",
        // draft print options
        "TITULO_OPCIONES_IMPRESION", "BORRADOR_PAGINA", "BORRADOR_TODAS", "BORRADOR_SELECCION", "RANGO",
        "SELECCION_LISTA", "NUM_COPIAS", "IMPRESORA", "ACEPTAR_BOTON", "CANCELAR_BOTON", "ERROR_RANGO_IMPRESION",
        // page picker
        "TITULO_LISTA_PAGINAS", "SELECCIONAR_PAG", "POS", "PAG", "DESCRIPCION", "DEBE_SELECCIONAR_PAGINAS",
        "DEBE_SELECCIONAR_PAGINA",
        // document viewer
        "GUARDAR", "VISOR_IMPRESOS", "TLB_ABRIR", "TLB_GUARDAR", "TLB_BUSCAR", "TLB_IMPRIMIR", "TLB_SALIR",
        "TLB_CAP_ABRIR", "TLB_CAP_GUARDAR", "TLB_CAP_BUSCAR", "TLB_CAP_IMPRIMIR", "TLB_CAP_SALIR", "ERROR_CARGA",
        "ARCHIVO_EXISTENTE"};
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    for (const char* idioma : {"C", "E"}) {
        const auto m = apoyo::mensajes(idioma);
        for (const char* codigo : codigos) {
            const QString texto = m->strMensaje(codigo);
            EXPECT_FALSE(texto.trimmed().isEmpty()) << codigo << " " << idioma;
            EXPECT_FALSE(texto.endsWith(" _")) << "a design placeholder: " << codigo;
        }
    }
    EXPECT_TRUE(h.messages().empty());
    // The Spanish of the design texts, without their placeholder mark.
    const auto c = apoyo::mensajes("C");
    EXPECT_EQ(c->strMensaje("BORRADOR_PAGINA"), "Imprimir BORRADOR de  la página actual");
    EXPECT_EQ(c->strMensaje("TITULO_LISTA_PAGINAS"), "Páginas del documento");
    EXPECT_EQ(c->strMensaje("OBTENER_DECLARACION"), "OBTENER DECLARACION");
}
