// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed words of the calendar, byte for byte as the program shows them.
// Texts are in the program's internal character set, code page 1252 (one
// byte per letter; accented letters are written as their single bytes). A
// hex escape takes every hex digit after it, so a letter that follows one
// starts a literal of its own, the two joined in parentheses: ("so\xF1" "ar").
// Lookups are plain indexes. The tables are constant expressions, so that
// the text composer measures and lays out its pieces when it is compiled.
#pragma once

// Indexed by seal or waveSeal.
inline constexpr const char* SealNames[20] = {
    "Dragon",
    "Viento",
    "Noche",
    "Semilla",
    "Serpiente",
    "Conector de Mundos",
    "Mano",
    "Estrella",
    "Luna",
    "Perro",
    "Mono",
    "Humano",
    "Caminante de Cielos",
    "Hechicero",
    "Aguila",
    "Guerrero",
    "Tierra",
    "Espejo",
    "Tormenta",
    "Sol",
};

// Indexed by tone or moon; [13] is the free day.
inline constexpr const char* ToneNames[14] = {
    "Magnetico",
    "Lunar",
    "Electrico",
    "Auto-Existente",
    "Arm\xF3nico",
    "R\xEDtmico",
    "Resonante",
    "Galactico",
    "Solar",
    "Planetario",
    "Espectral",
    "Cristal",
    "C\xF3smico",
    "Un dia fuera del tiempo",
};

// Indexed by tone.
inline constexpr const char* ToneNamesLower[13] = {
    "magnetico",
    "lunar",
    "electrico",
    "auto-existente",
    "arm\xF3nico",
    "r\xEDtmico",
    "resonante",
    "galactico",
    "solar",
    "planetario",
    "espectral",
    "cristal",
    "c\xF3smico",
};

// Indexed by tone.
inline constexpr const char* ToneVerbs[13] = {
    "unifico",
    "polarizo",
    "activo",
    "defino",
    "autorizo",
    "organizo",
    "canalizo",
    "armonizo",
    "pulso",
    "perfectiono",
    "disuelvo",
    "dedico",
    "aguanto",
};

// Indexed by tone.
inline constexpr const char* TonePowers[13] = {
    "del proposito",
    "del desaf\xEDo",
    "del servicio",
    "de la forma",
    "del resplandor",
    "de la igualdad",
    "de la armonizaci\xF3n",
    "de la integridad",
    "de la intenci\xF3n",
    "de la manifestaci\xF3n",
    "de la liberaci\xF3n",
    "de la cooperaci\xF3n",
    "de la presencia",
};

// Indexed by tone.
inline constexpr const char* ToneActions[13] = {
    "Atraiendo",
    "Estabilizando",
    "Vinculando",
    "Mediendo",
    "Ordenando",
    "Balanceando",
    "Inspirando",
    "Modelando",
    "Realizando",
    "Produciendo",
    "Liberando",
    "Universalizando",
    "Transcendiendo",
};

// Indexed by seal.
inline constexpr const char* SealVerbs[20] = {
    "nutrir",
    "comunicar",
    ("so\xF1" "ar"),
    "objetivar",
    "sobrevivir",
    "equlibrar",
    "saber",
    "embellezar",
    "purificar",
    "amar",
    "jugar",
    "influencar",
    "explorar",
    "encantar",
    "crear",
    "preguntar",
    "desarrollar",
    "reflejar",
    "catalizar",
    "iluminar",
};

// Indexed by seal or guide.
inline constexpr const char* SealPowers[20] = {
    "del nacimiento",
    "del esp\xEDritu",
    "de la abundancia",
    "del florecimiento",
    "de la fuerza de vida",
    "de la muerte",
    "del cumplimiento",
    "de la elegancia",
    "del agua universal",
    "del corazon",
    "de la magia",
    "de la voluntad libre",
    "del espacio",
    "de la eternidad",
    "de la vision",
    "de la intelligencia",
    "de la navigaci\xF3n",
    "de la interminabilidad",
    "de la auto-generaci\xF3n",
    "del fuego universal",
};

// Indexed by seal.
inline constexpr const char* SealEssences[20] = {
    "ser",
    "aliento",
    "intuici\xF3n",
    "conocimiento",
    "instinto",
    "oportunidad",
    "curaci\xF3n",
    "arte",
    "flujo",
    "lealtad",
    "ilusion",
    "sabiduria",
    "despertamiento",
    "receptividad",
    "mente",
    "impavidez",
    "sincronizaci\xF3n",
    "orden",
    ("energ\xED" "a"),
    "vida",
};

// Indexed by seal.
inline constexpr const char* SealCells[20] = {
    "la entrada",
    "la entrada",
    "la entrada",
    "la entrada",
    "el proveer",
    "el proveer",
    "el proveer",
    "el proveer",
    "el proceso",
    "el proceso",
    "el proceso",
    "el proceso",
    "el rendimiento",
    "el rendimiento",
    "el rendimiento",
    "el rendimiento",
    "la matriz",
    "la matriz",
    "la matriz",
    "la matriz",
};

// Indexed by cell.
inline constexpr const char* CellNames[5] = {
    "Entrada",
    "Proveer",
    "Proceso",
    "Rendimiento",
    "Matriz",
};

// Indexed by castle.
inline constexpr const char* CastleNames[5] = {
    "Red Eastern",
    "White Northern",
    "Blue Western",
    "Yellow Southern",
    "Green Central",
};

// Indexed by moon; [13] is the empty string.
inline constexpr const char* MoonTotems[14] = {
    "Bat",
    "Escorpion",
    "Deer",
    "Owl",
    "Peacock",
    "Lizard",
    "Monkey",
    "Hawk",
    "Jaguar",
    "Dog",
    "Serpent",
    "Rabbit",
    "Turtle",
    "",
};

// Indexed by color: red, white, blue, yellow, green.
inline constexpr const char* ColorNames[5] = {
    "Rojo",
    "Blanco",
    "Azul",
    "Amarillo",
    "Verde",
};

// Indexed by Gregorian month - 1.
inline constexpr const char* MonthNames[12] = {
    "enero",
    "febrero",
    "marzo",
    "abril",
    "mayo",
    "junio",
    "julio",
    "augosto",
    "septiembre",
    "octubre",
    "noviembre",
    "diciembre",
};

// Indexed by weekday, 0 Sunday.
inline constexpr const char* WeekdayNames[7] = {
    "domingo",
    "lunes",
    "martes",
    "mi\xE9rcoles",
    "jueves",
    "viernes",
    ("s\xE1" "bado"),
};

// Indexed by seal.
inline constexpr const char* MayaDayNames[20] = {
    "IMIX",
    "IK",
    "AKBAL",
    "KAN",
    "CHICCHAN",
    "CIMI",
    "MANIK",
    "LAMAT",
    "MULUC",
    "OC",
    "CHUEN",
    "EB",
    "BEN",
    "IX",
    "MEN",
    "CIB",
    "CABAN",
    "ETZNAB",
    "CAUAC",
    "AHAU",
};
