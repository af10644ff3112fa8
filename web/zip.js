"use strict";
// Zip archives for the cases of the page: reading one (entries stored or
// deflated, which the browser's own DecompressionStream inflates) and
// writing one (entries stored, since results are a few bytes each). Only
// what case archives need: no ZIP64, no encryption, no archives split over
// several files; each is refused with a plain message.
//
//   await geombatchZip.read(bytes) -> [{ path, bytes }]   files only, in order
//   geombatchZip.write([{ path, bytes }]) -> Uint8Array
//   await geombatchZip.deflateRaw(bytes) -> Uint8Array
//   await geombatchZip.inflateRaw(bytes, limit, tooLarge) -> Uint8Array
//                          at most `limit` bytes; tooLarge() throws beyond
const geombatchZip = (() => {
    const signatures = { local: 0x04034b50, central: 0x02014b50, end: 0x06054b50 };
    // Uncompressed bytes an archive may hold in all: cases are small, and
    // an archive that declares more is refused before it is unpacked; no
    // entry is unpacked beyond what it declares (inflate), so the cap holds
    // for what is unpacked too.
    const sizeLimit = 256 * 1024 * 1024;

    const crcTable = (() => {
        const table = new Uint32Array(256);
        for (let n = 0; n < 256; n++) {
            let c = n;
            for (let k = 0; k < 8; k++)
                c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
            table[n] = c >>> 0;
        }
        return table;
    })();

    function crc32(bytes) {
        let crc = 0xffffffff;
        for (const b of bytes)
            crc = crcTable[(crc ^ b) & 0xff] ^ (crc >>> 8);
        return (crc ^ 0xffffffff) >>> 0;
    }

    function fail(message) {
        throw new Error("This zip archive cannot be read: " + message + ".");
    }

    // The packed bytes as a stream of small slices, each taken only when
    // the inflater asks for more: a slice of deflated data unpacks to at
    // most about a thousand times its size, so what the inflater holds at
    // once stays a few MiB, however much an entry unpacks to.
    const sliceSize = 4096;

    function slices(bytes) {
        let at = 0;
        return new ReadableStream({
            pull(controller) {
                if (at >= bytes.length) {
                    controller.close();
                    return;
                }
                controller.enqueue(bytes.slice(at, at + sliceSize));
                at += sliceSize;
            },
        }, { highWaterMark: 0 });
    }

    // Inflates raw deflated bytes chunk by chunk as the stream gives them,
    // into a buffer of `limit` bytes: more than that is refused (by
    // `tooLarge`, which throws) at the first byte beyond, before anything
    // larger is held. Returns the bytes inflated.
    async function inflateRaw(bytes, limit, tooLarge) {
        if (typeof DecompressionStream !== "function")
            fail("this browser cannot unpack compressed entries; unpack it and drop the folder instead");
        const reader = slices(bytes).pipeThrough(new DecompressionStream("deflate-raw")).getReader();
        const content = new Uint8Array(limit);
        let length = 0;
        try {
            for (;;) {
                const { done, value } = await reader.read();
                if (done)
                    break;
                if (value.length > limit - length)
                    tooLarge();
                content.set(value, length);
                length += value.length;
            }
        } catch (error) {
            reader.cancel().catch(() => {});
            throw error;
        }
        return content.subarray(0, length);
    }

    // Inflates an entry into a buffer of its declared size: an entry that
    // unpacks to more than it declares is refused at the first byte
    // beyond, and one that unpacks to less is damaged.
    async function inflate(bytes, entry) {
        let content;
        try {
            content = await inflateRaw(bytes, entry.size, () => fail(
                `the entry "${entry.name}" unpacks to more than the ${entry.size} bytes its directory declares`));
        } catch (error) {
            if (error.message.startsWith("This zip archive"))
                throw error;
            fail(`the entry "${entry.name}" is damaged (it does not inflate: ${error.message})`);
        }
        if (content.length !== entry.size)
            fail(`the entry "${entry.name}" is damaged (it unpacks to ${content.length} of the ${entry.size} bytes its directory declares)`);
        return content;
    }

    // Raw deflated bytes of `bytes` (the browser's CompressionStream).
    async function deflateRaw(bytes) {
        const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw"));
        return new Uint8Array(await new Response(stream).arrayBuffer());
    }

    // A path inside the archive, cleaned: forward slashes, no leading
    // slash or "./", no "..".
    function cleanPath(name) {
        const parts = name.replace(/\\/g, "/").split("/").filter((p) => p !== "" && p !== ".");
        if (parts.includes(".."))
            fail(`the entry "${name}" leaves the archive`);
        return parts.join("/");
    }

    function findEnd(view) {
        for (let at = view.byteLength - 22; at >= Math.max(0, view.byteLength - 22 - 65535); at--) {
            if (view.getUint32(at, true) === signatures.end)
                return at;
        }
        return fail("it is no zip archive (no end record)");
    }

    async function read(bytes) {
        const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
        const end = findEnd(view);
        const count = view.getUint16(end + 10, true);
        let at = view.getUint32(end + 16, true);
        if (view.getUint16(end + 4, true) !== 0 || view.getUint16(end + 6, true) !== 0)
            fail("it is split over several files");
        if (count === 0xffff || at === 0xffffffff)
            fail("it is a ZIP64 archive");
        const entries = [];
        let total = 0;
        for (let i = 0; i < count; i++) {
            if (at + 46 > bytes.length || view.getUint32(at, true) !== signatures.central)
                fail("its directory is damaged");
            const flags = view.getUint16(at + 8, true);
            const method = view.getUint16(at + 10, true);
            const crc = view.getUint32(at + 16, true);
            const packedSize = view.getUint32(at + 20, true);
            const size = view.getUint32(at + 24, true);
            const nameLength = view.getUint16(at + 28, true);
            const extraLength = view.getUint16(at + 30, true);
            const commentLength = view.getUint16(at + 32, true);
            const local = view.getUint32(at + 42, true);
            const rawName = bytes.subarray(at + 46, at + 46 + nameLength);
            const name = new TextDecoder(flags & 0x800 ? "utf-8" : "latin1").decode(rawName);
            at += 46 + nameLength + extraLength + commentLength;
            if (name.endsWith("/") || name.endsWith("\\"))
                continue;
            if (flags & 1)
                fail(`the entry "${name}" is encrypted`);
            if (method !== 0 && method !== 8)
                fail(`the entry "${name}" is compressed in a way other than deflate (method ${method})`);
            total += size;
            if (total > sizeLimit)
                fail("it unpacks to more than 256 MiB");
            entries.push({ name, method, crc, packedSize, size, local });
        }
        const files = [];
        for (const e of entries) {
            if (e.local + 30 > bytes.length || view.getUint32(e.local, true) !== signatures.local)
                fail(`the entry "${e.name}" is damaged`);
            const start = e.local + 30 + view.getUint16(e.local + 26, true) + view.getUint16(e.local + 28, true);
            const packed = bytes.subarray(start, start + e.packedSize);
            if (packed.length !== e.packedSize)
                fail(`the entry "${e.name}" is cut short`);
            if (e.method === 0 && e.packedSize !== e.size)
                fail(`the entry "${e.name}" is damaged (stored, yet its two sizes differ)`);
            const content = e.method === 0 ? packed.slice() : await inflate(packed, e);
            if (crc32(content) !== e.crc)
                fail(`the entry "${e.name}" is damaged (its check sum does not match)`);
            const path = cleanPath(e.name);
            if (path !== "")
                files.push({ path, bytes: content });
        }
        return files;
    }

    // The date and time of now in the archive's (MS-DOS) form.
    function dosStamp(date) {
        const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
        const day = ((date.getFullYear() - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
        return { time, day };
    }

    // The fields that an entry's local header and its directory record
    // share, in the same order, from `at` on: the version needed (stored
    // entries), the flags (the name is UTF-8), the method (stored), the
    // time and date, the check sum, both sizes and the name's length.
    function sharedFields(view, at, entry) {
        const fields = [[2, 10], [2, 0x800], [2, 0], [2, entry.stamp.time], [2, entry.stamp.day],
                        [4, entry.crc], [4, entry.size], [4, entry.size], [2, entry.nameLength]];
        for (const [width, value] of fields) {
            if (width === 2)
                view.setUint16(at, value, true);
            else
                view.setUint32(at, value, true);
            at += width;
        }
    }

    function write(files) {
        if (files.length > 0xffff)
            throw new Error("A zip archive without ZIP64 holds at most 65535 files.");
        const encoder = new TextEncoder();
        const stamp = dosStamp(new Date());
        const parts = [];
        const directory = [];
        let offset = 0;
        for (const file of files) {
            const name = encoder.encode(file.path);
            const entry = { stamp, crc: crc32(file.bytes), size: file.bytes.length, nameLength: name.length };
            const local = new DataView(new ArrayBuffer(30));
            local.setUint32(0, signatures.local, true);
            sharedFields(local, 4, entry);
            parts.push(new Uint8Array(local.buffer), name, file.bytes);
            const central = new DataView(new ArrayBuffer(46));
            central.setUint32(0, signatures.central, true);
            central.setUint16(4, 0x0314, true); // made by: Unix, version 2.0
            sharedFields(central, 6, entry);
            central.setUint32(38, 0o100644 << 16 >>> 0, true); // a plain file, rw-r--r--
            central.setUint32(42, offset, true);
            directory.push(new Uint8Array(central.buffer), name);
            offset += 30 + name.length + file.bytes.length;
        }
        const directorySize = directory.reduce((n, p) => n + p.length, 0);
        const end = new DataView(new ArrayBuffer(22));
        end.setUint32(0, signatures.end, true);
        end.setUint16(8, files.length, true);
        end.setUint16(10, files.length, true);
        end.setUint32(12, directorySize, true);
        end.setUint32(16, offset, true);
        const all = parts.concat(directory, [new Uint8Array(end.buffer)]);
        const out = new Uint8Array(all.reduce((n, p) => n + p.length, 0));
        let at = 0;
        for (const p of all) {
            out.set(p, at);
            at += p.length;
        }
        return out;
    }

    return { read, write, crc32, inflateRaw, deflateRaw };
})();

if (typeof module === "object" && module.exports)
    module.exports = geombatchZip;
