// Linked behind the glue of each of the page's modules (web/CMakeLists.txt).
// The worker compiles a module once and makes every later instance from the
// compiled module (web/runner.js), which bypasses the glue's own loading and
// with it the table of the module's code offsets that the glue builds from
// the bytes: the first instance hands over its bytes and that table, and
// each later one is given the same table back (Module.wasmOffsetData), so
// that every report's address is read from the stack as the first one's.
Module["compiledParts"] = function () {
    return { bytes: getBinary(wasmBinaryFile), offsets: wasmOffsetConverter };
};
