// The fault handling of the WebAssembly build, linked in front of every
// program's glue code. A trap of the engine (integer division by zero, an
// access out of the module's memory, an exhausted call stack) is this
// platform's processor fault: while the program's fault handler is
// installed (platform_wasm.cpp records the stack pointer of the main
// procedure in Module.faultStack), the trap is turned into the run-time stop:
// the engine's message, which tells the kind of trap, and the code offset of
// the trapping spot, as the engine's stack trace gives it, go to the platform
// layer, which knows the number of each kind. Every other way out is the
// runtime's own: the exit code for the shell under Node.js, the exit thrown
// back to the caller in the page.
Module["quit"] = function (status, toThrow) {
    const isTrap = toThrow instanceof WebAssembly.RuntimeError || toThrow instanceof RangeError;
    if (isTrap && Module["faultStack"] !== undefined) {
        const spot = /wasm-function\[\d+\]:0x([0-9a-f]+)/.exec(String(toThrow.stack));
        stackRestore(Module["faultStack"]);
        const message = allocateUTF8OnStack(String(toThrow.message));
        Module["_geombatchTrapStop"](message, spot ? parseInt(spot[1], 16) : 0);
    }
    if (typeof process == "object" && typeof process.exit == "function") {
        if (!(toThrow instanceof ExitStatus))
            err("exiting due to exception: " + toThrow);
        process.exit(status);
    }
    throw toThrow;
};
