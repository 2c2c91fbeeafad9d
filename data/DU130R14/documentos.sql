-- Rows of the definitions database: documentos.
--
-- The print engine's message table: the texts of its preview window, the draft
-- print options, the page picker and the document viewer, in Spanish and
-- Basque. Other files may have given some of these codes already; these rows
-- are the ones the windows are drawn with.
INSERT OR REPLACE INTO MI_MENSAJES_PROIMP (CODIGO, DES_CAS, DES_EUS) VALUES
  -- preview window
  ('PREVISUALIZACION', 'Previsualización', 'Aurrebista'),
  ('IMPRIMIR', 'IMPRIMIR', 'INPRIMATU'),
  ('OBTENER_DECLARACION', 'OBTENER DECLARACION', 'AITORPENA LORTU'),
  ('CERRAR', 'CERRAR', 'ITXI'),
  ('CANCELAR', 'CANCELAR', 'UTZI'),
  ('MOVER', 'Mover la página', 'Orria mugitu'),
  ('CENTRAR', 'Centrar la página', 'Orria erdiratu'),
  ('PRIMERA_PAGINA', 'Primera página', 'Lehen orria'),
  ('PAGINA_ANTERIOR', 'Página anterior', 'Aurreko orria'),
  ('PAGINA_SIGUIENTE', 'Página siguiente', 'Hurrengo orria'),
  ('ULTIMA_PAGINA', 'Última página', 'Azken orria'),
  ('BUSCAR_PAGINA', 'Buscar una página', 'Orri bat bilatu'),
  ('IMPRESION_BORRADOR', 'Imprimir borradores', 'Zirriborroak inprimatu'),
  ('BORRADOR', 'BORRADOR', 'ZIRRIBORROA'),
  -- draft print options
  ('TITULO_OPCIONES_IMPRESION', 'Opciones de impresión de BORRADORES', 'ZIRRIBORROAK inprimatzeko aukerak'),
  ('BORRADOR_PAGINA', 'Imprimir BORRADOR de  la página actual', 'Uneko orriaren ZIRRIBORROA inprimatu'),
  ('BORRADOR_TODAS', 'Imprimir BORRADORES de todas las páginas', 'Orri guztien ZIRRIBORROAK inprimatu'),
  ('BORRADOR_SELECCION', 'Imprimir BORRADORES de las páginas seleccionadas.',
   'Hautatutako orrien ZIRRIBORROAK inprimatu.'),
  ('RANGO', 'Indique las páginas y los rangos separados por comas  p.e: 1, 5, 4-8',
   'Adierazi orriak eta tarteak komaz bereizita  adib.: 1, 5, 4-8'),
  ('SELECCION_LISTA', 'Elegir las páginas en una lista', 'Orriak zerrenda batean aukeratu'),
  ('NUM_COPIAS', 'Número de copias', 'Kopia kopurua'),
  ('IMPRESORA', 'Impresora', 'Inprimagailua'),
  ('ACEPTAR_BOTON', '&Aceptar', '&Onartu'),
  ('CANCELAR_BOTON', '&Cancelar', '&Utzi'),
  ('ERROR_RANGO_IMPRESION',
   'Las páginas indicadas no son válidas. Indique números de página del documento y rangos separados por comas, p.e: 1, 5, 4-8',
   'Adierazitako orriak ez dira zuzenak. Adierazi dokumentuaren orri-zenbakiak eta tarteak komaz bereizita, adib.: 1, 5, 4-8'),
  -- page picker
  ('TITULO_LISTA_PAGINAS', 'Páginas del documento', 'Dokumentuaren orriak'),
  ('SELECCIONAR_PAG', 'Seleccione una página', 'Hautatu orri bat'),
  ('POS', 'Pos.', 'Pos.'),
  ('PAG', 'Hoja', 'Orria'),
  ('DESCRIPCION', 'Descripción', 'Deskribapena'),
  ('DEBE_SELECCIONAR_PAGINAS', 'Debe marcar al menos una página.', 'Gutxienez orri bat markatu behar duzu.'),
  ('DEBE_SELECCIONAR_PAGINA', 'Debe seleccionar una página.', 'Orri bat hautatu behar duzu.'),
  -- document viewer
  ('GUARDAR', 'GUARDAR', 'GORDE'),
  ('VISOR_IMPRESOS', 'Visor de impresos', 'Inprimakien ikustailea'),
  ('TLB_ABRIR', 'Abrir un documento', 'Dokumentu bat ireki'),
  ('TLB_GUARDAR', 'Guardar el documento', 'Dokumentua gorde'),
  ('TLB_BUSCAR', 'Buscar una página', 'Orri bat bilatu'),
  ('TLB_IMPRIMIR', 'Imprimir borradores', 'Zirriborroak inprimatu'),
  ('TLB_SALIR', 'Salir del visor', 'Ikustailetik irten'),
  ('TLB_CAP_ABRIR', '&Abrir', '&Ireki'),
  ('TLB_CAP_GUARDAR', '&Guardar', '&Gorde'),
  ('TLB_CAP_BUSCAR', '&Buscar', '&Bilatu'),
  ('TLB_CAP_IMPRIMIR', '&Imprimir', '&Inprimatu'),
  ('TLB_CAP_SALIR', '&Salir', 'I&rten'),
  ('ERROR_CARGA', 'No se pudo cargar el documento:', 'Ezin izan da dokumentua kargatu:'),
  ('ARCHIVO_EXISTENTE', 'El archivo ya existe. ¿Desea reemplazarlo?', 'Fitxategia badago lehendik. Ordeztu nahi duzu?');
