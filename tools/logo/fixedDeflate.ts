/**
 * A small deflate compressor (RFC 1951): greedy LZ77 matches coded with the fixed Huffman tables. Far from
 * zlib's ratio, but its output depends on nothing but its input, so generated images stay byte-identical
 * from one machine and Node release to the next, and icons with large clear areas shrink several times.
 */
const WINDOW = 32768;
const MIN_MATCH = 3;
const MAX_MATCH = 258;
const CHAIN = 32;

const LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
const LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];
const DISTANCE_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
const DISTANCE_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13];

class BitWriter {
  private bytes: number[] = [];
  private bits = 0;
  private count = 0;

  /** `length` bits of `value`, least significant first (deflate's order for everything but Huffman codes). */
  write(value: number, length: number): void {
    for (let i = 0; i < length; i++) this.push((value >>> i) & 1);
  }

  /** A Huffman code: most significant bit first. */
  writeCode(code: number, length: number): void {
    for (let i = length - 1; i >= 0; i--) this.push((code >>> i) & 1);
  }

  private push(bit: number): void {
    this.bits |= bit << this.count;
    if (++this.count === 8) {
      this.bytes.push(this.bits);
      this.bits = 0;
      this.count = 0;
    }
  }

  finish(): Uint8Array {
    if (this.count) this.bytes.push(this.bits);
    return Uint8Array.from(this.bytes);
  }
}

function writeLiteralOrLength(out: BitWriter, symbol: number): void {
  if (symbol < 144) out.writeCode(0x30 + symbol, 8);
  else if (symbol < 256) out.writeCode(0x190 + symbol - 144, 9);
  else if (symbol < 280) out.writeCode(symbol - 256, 7);
  else out.writeCode(0xc0 + symbol - 280, 8);
}

function indexOfBase(bases: readonly number[], value: number): number {
  let i = bases.length - 1;
  while (bases[i]! > value) i--;
  return i;
}

function writeMatch(out: BitWriter, length: number, distance: number): void {
  const l = indexOfBase(LENGTH_BASE, length);
  writeLiteralOrLength(out, 257 + l);
  out.write(length - LENGTH_BASE[l]!, LENGTH_EXTRA[l]!);
  const d = indexOfBase(DISTANCE_BASE, distance);
  out.writeCode(d, 5);
  out.write(distance - DISTANCE_BASE[d]!, DISTANCE_EXTRA[d]!);
}

/** Raw deflate data (one final block with the fixed codes). */
export function deflateFixed(input: Uint8Array): Uint8Array {
  const out = new BitWriter();
  out.write(1, 1); // final block
  out.write(1, 2); // fixed Huffman codes
  const head = new Int32Array(1 << 15).fill(-1);
  const previous = new Int32Array(input.length).fill(-1);
  const hash = (i: number) => ((input[i]! << 10) ^ (input[i + 1]! << 5) ^ input[i + 2]!) & 0x7fff;
  const remember = (i: number) => {
    if (i + MIN_MATCH > input.length) return;
    const h = hash(i);
    previous[i] = head[h]!;
    head[h] = i;
  };
  let i = 0;
  while (i < input.length) {
    let bestLength = 0;
    let bestDistance = 0;
    if (i + MIN_MATCH <= input.length) {
      const limit = Math.min(MAX_MATCH, input.length - i);
      for (let candidate = head[hash(i)]!, tries = 0; candidate >= 0 && i - candidate <= WINDOW && tries < CHAIN; candidate = previous[candidate]!, tries++) {
        let length = 0;
        while (length < limit && input[candidate + length] === input[i + length]) length++;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = i - candidate;
          if (length === limit) break;
        }
      }
    }
    if (bestLength >= MIN_MATCH) {
      writeMatch(out, bestLength, bestDistance);
      for (let k = 0; k < bestLength; k++) remember(i + k);
      i += bestLength;
    } else {
      writeLiteralOrLength(out, input[i]!);
      remember(i);
      i++;
    }
  }
  writeLiteralOrLength(out, 256); // end of block
  return out.finish();
}
