// The runs of the programs for the page. The build puts this file, with
// the modules of the three programs and of the reading (figure.cpp), into
// one function of page/runner.js, geombatchRunner (web/runner.cmake).
// Called in the page, the function returns { answer }, which runs one
// request there; the page also starts a worker from the function's text,
// for many runs at once while the page stays responsive: there the
// requests come as messages. Either way nothing is fetched, so the page
// works from disk too.
//
// A request: { id, program, inputFile, input, read }: the program's name
// and input file, the input's bytes (null: no input file), and whether the
// reading of the input is wanted too. The answer: { id, exitCode, output,
// report, reading }: the bytes of the result file (null: not created), the
// report of a stop ({ caption, text }, or null) and the reading (below).
// Each run has a fresh module instance, an empty in-memory folder and
// zero statics, as a fresh process has. A worker answers its requests in
// order.
return (function () {
    "use strict";

    const readers = {
        polyarea: "figureReadPolygon",
        segcross: "figureReadSegments",
        crossarea: "figureReadIntegerPoints",
    };
    const stepKinds = ["integer", "real", "line", "statement"];

    function quiet(extra) {
        return Object.assign({ print: () => {}, printErr: () => {} }, extra);
    }

    function instance(name, extra) {
        return moduleFactories[name](quiet(extra));
    }

    async function runProgram(request) {
        let report = null;
        const module = await instance(request.program, {
            showReport: (caption, text) => {
                report = { caption, text };
            },
        });
        if (request.input !== null)
            module.FS.writeFile(request.inputFile, request.input);
        let exitCode;
        try {
            exitCode = module.callMain([]);
        } catch (e) {
            // The exit of a stop that a trap of the engine started arrives
            // thrown.
            if (e === null || typeof e !== "object" || e.name !== "ExitStatus")
                throw e;
            exitCode = e.status;
        }
        const path = module.FS.analyzePath(resultFileName);
        const output = path.exists ? module.FS.readFile(resultFileName) : null;
        return { exitCode, output, report };
    }

    // The token of a read step: its bytes above 32 up to where the step
    // ended (the reader takes the separators before it first).
    function tokenOf(input, step) {
        let start = step.from;
        while (start < step.to && input[start] <= 32)
            start++;
        return input.subarray(start, step.to);
    }

    function readSteps(module) {
        const count = module._figureStepCount();
        const size = module._figureStepSize();
        const base = module._figureSteps();
        const steps = [];
        for (let i = 0; i < count; i++) {
            const words = module.HEAP32.subarray((base + i * size) / 4, (base + i * size) / 4 + 6);
            steps.push({
                kind: stepKinds[words[0]],
                from: words[1],
                to: words[2],
                code: words[3],
                stored: words[4] !== 0,
                value: module.HEAPF64[(base + i * size + 24) / 8],
            });
        }
        return steps;
    }

    // For each refused token, where it went wrong by the library's own
    // syntax (figureNumberFront): -1 where that could not be found.
    function findFronts(module, input, steps) {
        for (const step of steps) {
            if (step.code !== errorNumbers.errorInvalidNumber || step.to < 0)
                continue;
            const token = tokenOf(input, step);
            try {
                step.front = module.ccall("figureNumberFront", "number", ["array", "number", "number"],
                                          [token, token.length, step.kind === "integer" ? 1 : 0]);
            } catch (e) {
                step.front = -1; // a front beyond the extended format stops the module
            }
        }
    }

    async function readInput(request, starting) {
        const module = await starting;
        const input = request.input || new Uint8Array(0);
        if (request.input !== null)
            module.FS.writeFile(request.inputFile, input);
        if (!(request.program in readers))
            throw new Error(`the page has no reading of ${request.program} (web/figure.cpp, web/runner.js)`);
        let stopped = false;
        try {
            module.ccall(readers[request.program], null, ["string"], [request.inputFile]);
        } catch (e) {
            stopped = true; // a value too large for a Real stops the reading
        }
        const count = module._figureCount();
        const start = module._figureValues() / 8;
        const values = Array.from(module.HEAPF64.subarray(start, start + count));
        const steps = readSteps(module);
        findFronts(module, input, steps);
        return { values, steps, stopped, ioResult: stopped ? -1 : module._figureIoResult() };
    }

    async function answer(request) {
        // The reading's module is made while the program's is, so that the
        // two compile at once.
        const starting = request.read ? instance("figure", {}) : null;
        const result = await runProgram(request);
        result.id = request.id;
        result.reading = request.read ? await readInput(request, starting) : null;
        return result;
    }

    if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
        let queue = Promise.resolve();
        self.onmessage = (event) => {
            const request = event.data;
            queue = queue.then(() => answer(request)).then(
                (result) => self.postMessage(result),
                (error) => self.postMessage({ id: request.id, error: String((error && error.stack) || error) }));
        };
    }
    return { answer };
})();
