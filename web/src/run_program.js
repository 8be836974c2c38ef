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
class GrowingFile extends File {
  constructor(data) {
    super(new ArrayBuffer(0));
    // The page's bytes are taken as they are, not copied.
    this.room = data instanceof Uint8Array ? data : new Uint8Array(data);
    this.length = this.room.length;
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

// Reads hand the program views of the file, not copies: a run's garbage
// would otherwise be as large as what it reads.
class GrowingOpenFile extends OpenFile {
  fd_read(size) {
    const start = Number(this.file_pos);
    const data = this.file.data.subarray(start, start + size);
    this.file_pos += BigInt(data.length);
    return { ret: wasi.ERRNO_SUCCESS, data };
  }
  fd_pread(size, offset) {
    const start = Number(offset);
    return { ret: wasi.ERRNO_SUCCESS, data: this.file.data.subarray(start, start + size) };
  }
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
  create_entry_for_path(path, is_dir) {
    const result = super.create_entry_for_path(path, is_dir);
    if (result.entry == null || is_dir) return result;
    for (const [name, entry] of this.contents) {
      if (entry === result.entry) {
        const file = new GrowingFile(new ArrayBuffer(0));
        this.contents.set(name, file);
        return { ret: result.ret, entry: file };
      }
    }
    return result;
  }
}

const program_bytes = new Map();
const modules = new Map();

async function module_of(program) {
  if (!modules.has(program)) {
    const bytes = program_bytes.get(program);
    if (bytes === undefined) throw new Error(`no program ${program}`);
    modules.set(program, await WebAssembly.compile(bytes));
  }
  return modules.get(program);
}

async function run(message) {
  const { id, program, args, files } = message;
  const inputs = new Map();
  for (const [name, bytes] of Object.entries(files)) {
    inputs.set(name, new GrowingFile(bytes));
  }
  const root = new PreopenDirectory(".", new Map());
  root.dir = new RunFolder(new Map(inputs));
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
  // Writes to a growing file go straight from the program's memory (the
  // shim copies each piece first).
  const shim_write = shim.wasiImport.fd_write;
  shim.wasiImport.fd_write = (fd, pieces, count, written_at) => {
    const file = shim.fds[fd];
    if (!(file instanceof GrowingOpenFile)) return shim_write(fd, pieces, count, written_at);
    const memory = instance.exports.memory.buffer;
    const words = new DataView(memory);
    const bytes = new Uint8Array(memory);
    let written = 0;
    for (let index = 0; index < count; ++index) {
      const start = words.getUint32(pieces + 8 * index, true);
      const length = words.getUint32(pieces + 8 * index + 4, true);
      file.fd_write(bytes.subarray(start, start + length));
      written += length;
    }
    words.setUint32(written_at, written, true);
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
    for (const [name, bytes] of Object.entries(message.programs)) program_bytes.set(name, bytes);
    return;
  }
  queue = queue.then(() =>
    run(message).catch((error) =>
      postMessage({ type: "done", id: message.id, stdout: `${error}\n`, status: 1, files: {} }),
    ),
  );
};
