// The Web Worker that runs the programs: each run is a fresh instance of the
// program's WebAssembly module under the WASI shim, in a folder of its own
// that holds the run's files. The page sends
//   {type: "programs", programs: {name: bytes}}      once, then
//   {type: "run", id, program, args, files: {name: bytes}}
// and gets back {type: "line", id, text} for each line the program prints
// and {type: "done", id, stdout, status, files} at the end, where files are
// the files the run wrote (name -> bytes).
import WASI from "./wasi.js";
import { File, OpenFile, Directory, PreopenDirectory, ConsoleStdout } from "./fs_mem.js";
import * as wasi from "./wasi_defs.js";

// A file whose writes grow its room by doubling: the shim's own file copies
// the whole file on every write past its end, which makes writing an output
// of n blocks take time in n squared.
//
// The first file of a run growing past a mebibyte is most likely the run's
// output, which is about as large as its input: its room then jumps at once
// to twice the size of the run's largest input (`output_room.size`, taken by
// that file alone, so that a run writing many large files does not reserve
// as much for each). Doubling from 64 KiB instead leaves behind a chain of
// discarded rooms, each one written full, as large as the output together:
// memory the page holds until it is collected. The part of a room never
// written costs nothing (fresh zeroed pages).
class GrowingFile extends File {
  constructor(data, output_room = { size: 0 }) {
    super(new ArrayBuffer(0));
    // The page's bytes are taken as they are, not copied.
    this.room = data instanceof Uint8Array ? data : new Uint8Array(data);
    this.length = this.room.length;
    this.output_room = output_room;
  }
  get data() {
    return this.room.subarray(0, this.length);
  }
  set data(bytes) {
    this.room = bytes;
    this.length = bytes.length;
  }
  // Makes the file `length` bytes long, keeping what fits.
  resize(length) {
    if (length > this.room.length) {
      let size = Math.max(this.room.length, 65536);
      if (length > 1 << 20 && this.output_room.size > 0) {
        size = Math.max(size, this.output_room.size);
        this.output_room.size = 0;
      }
      while (size < length) size *= 2;
      const room = new Uint8Array(size);
      room.set(this.data);
      this.room = room;
    } else if (length > this.length) {
      this.room.fill(0, this.length, length);
    }
    this.length = length;
  }
  path_open(oflags, fs_rights_base, fd_flags) {
    if ((oflags & wasi.OFLAGS_TRUNC) == wasi.OFLAGS_TRUNC) this.length = 0;
    const file = new GrowingOpenFile(this);
    if (fd_flags & wasi.FDFLAGS_APPEND) file.fd_seek(0n, wasi.WHENCE_END);
    return { ret: wasi.ERRNO_SUCCESS, fd_obj: file };
  }
}

// An open growing file. The program's reads and writes of it go straight
// between its memory and the file's room (see `run`), not through the
// shim's copies of each piece.
class GrowingOpenFile extends OpenFile {
  write_at(data, offset) {
    const end = offset + data.byteLength;
    if (end > this.file.length) this.file.resize(end);
    this.file.room.set(data, offset);
  }
  fd_write(data) {
    this.write_at(data, Number(this.file_pos));
    this.file_pos += BigInt(data.byteLength);
    return { ret: 0, nwritten: data.byteLength };
  }
  fd_pwrite(data, offset) {
    this.write_at(data, Number(offset));
    return { ret: 0, nwritten: data.byteLength };
  }
  fd_filestat_set_size(size) {
    this.file.resize(Number(size));
    return wasi.ERRNO_SUCCESS;
  }
  fd_allocate(offset, len) {
    const end = Number(offset + len);
    if (end > this.file.length) this.file.resize(end);
    return wasi.ERRNO_SUCCESS;
  }
}

// A folder whose new files are growing files.
class RunFolder extends Directory {
  constructor(contents, output_room) {
    super(contents);
    this.output_room = output_room;
  }
  create_entry_for_path(path, is_dir) {
    const result = super.create_entry_for_path(path, is_dir);
    if (result.entry == null || is_dir) return result;
    for (const [name, entry] of this.contents) {
      if (entry === result.entry) {
        const file = new GrowingFile(new ArrayBuffer(0), this.output_room);
        this.contents.set(name, file);
        return { ret: result.ret, entry: file };
      }
    }
    return result;
  }
}

// The compiled programs, each compiled as soon as the page hands it over,
// while the user is still choosing files: a run then starts at once.
const modules = new Map();

function compile_programs(programs) {
  for (const [name, bytes] of Object.entries(programs)) {
    const compiled = WebAssembly.compile(bytes);
    // A program that does not compile fails its own runs, not the others.
    compiled.catch(() => {});
    modules.set(name, compiled);
  }
}

function module_of(program) {
  const compiled = modules.get(program);
  if (compiled === undefined) throw new Error(`no program ${program}`);
  return compiled;
}

async function run(message) {
  const { id, program, args, files } = message;
  const inputs = new Map();
  let largest_input = 0;
  for (const [name, bytes] of Object.entries(files)) {
    const file = new GrowingFile(bytes);
    inputs.set(name, file);
    largest_input = Math.max(largest_input, file.length);
  }
  const root = new PreopenDirectory(".", new Map());
  root.dir = new RunFolder(new Map(inputs), { size: 2 * largest_input });
  const decoder = new TextDecoder("utf-8");
  let stdout = "";
  let line = "";
  const console_out = new ConsoleStdout((bytes) => {
    const text = decoder.decode(bytes, { stream: true });
    stdout += text;
    line += text;
    const lines = line.split("\n");
    line = lines.pop();
    for (const text of lines) postMessage({ type: "line", id, text });
  });
  const fds = [new OpenFile(new File(new ArrayBuffer(0))), console_out, console_out, root];
  const shim = new WASI([program, ...args], [], fds, { debug: false });
  // Reads and writes of a growing file go straight between the program's
  // memory and the file: the shim makes a copy of each piece first, and
  // objects for each call, thousands of times a run.
  const pieces_of = (pieces, count, each) => {
    const memory = instance.exports.memory.buffer;
    const words = new DataView(memory);
    const bytes = new Uint8Array(memory);
    let done = 0;
    for (let index = 0; index < count; ++index) {
      const start = words.getUint32(pieces + 8 * index, true);
      const length = words.getUint32(pieces + 8 * index + 4, true);
      const moved = each(bytes.subarray(start, start + length), done);
      done += moved;
      if (moved < length) break;
    }
    return { words, done };
  };
  const read_from = (file, pieces, count, position, read_at) => {
    const data = file.file.data;
    const { words, done } = pieces_of(pieces, count, (piece, done) => {
      const part = data.subarray(position + done, position + done + piece.length);
      piece.set(part);
      return part.length;
    });
    words.setUint32(read_at, done, true);
    return done;
  };
  const imports = shim.wasiImport;
  const { fd_read, fd_pread, fd_write } = imports;
  imports.fd_read = (fd, pieces, count, read_at) => {
    const file = shim.fds[fd];
    if (!(file instanceof GrowingOpenFile)) return fd_read(fd, pieces, count, read_at);
    file.file_pos += BigInt(read_from(file, pieces, count, Number(file.file_pos), read_at));
    return wasi.ERRNO_SUCCESS;
  };
  imports.fd_pread = (fd, pieces, count, offset, read_at) => {
    const file = shim.fds[fd];
    if (!(file instanceof GrowingOpenFile)) return fd_pread(fd, pieces, count, offset, read_at);
    read_from(file, pieces, count, Number(offset), read_at);
    return wasi.ERRNO_SUCCESS;
  };
  imports.fd_write = (fd, pieces, count, written_at) => {
    const file = shim.fds[fd];
    if (!(file instanceof GrowingOpenFile)) return fd_write(fd, pieces, count, written_at);
    const { words, done } = pieces_of(pieces, count, (piece) => {
      file.fd_write(piece);
      return piece.length;
    });
    words.setUint32(written_at, done, true);
    return wasi.ERRNO_SUCCESS;
  };
  const instance = await WebAssembly.instantiate(await module_of(program), {
    wasi_snapshot_preview1: shim.wasiImport,
  });
  let status;
  try {
    status = shim.start(instance);
  } catch (error) {
    // A trap (out of memory, a fault): reported as the console reports a crash.
    stdout += `\n${program}: ${error}\n`;
    status = 134;
  }
  if (line !== "") postMessage({ type: "line", id, text: line });
  // Every file the run made or changed, by its name in the folder.
  const written = {};
  const transfer = [];
  for (const [name, entry] of root.dir.contents) {
    if (entry instanceof GrowingFile && inputs.get(name) !== entry) {
      // The file's own room goes to the page, not a copy of it.
      const bytes = entry.data;
      written[name] = bytes;
      transfer.push(bytes.buffer);
    }
  }
  postMessage({ type: "done", id, stdout, status, files: written }, transfer);
}

// Runs one message at a time, in order.
let queue = Promise.resolve();
onmessage = (event) => {
  const message = event.data;
  if (message.type === "programs") {
    compile_programs(message.programs);
    return;
  }
  queue = queue.then(() =>
    run(message).catch((error) =>
      postMessage({ type: "done", id: message.id, stdout: `${error}\n`, status: 1, files: {} }),
    ),
  );
};
