"""Screenshots of the whole virtual screen: taken once as raw pixels, kept as PNG for a person to look at, and
measured in the same pixels (mean colour of a region, share of pixels that differ)."""

import struct
import subprocess
import zlib


class Screenshot:
    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels  # RGB, 3 bytes a pixel, rows top to bottom

    @classmethod
    def take(cls):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                              check=True, timeout=20).stdout
        return cls.from_ppm(data)

    @classmethod
    def from_ppm(cls, data):
        """The picture of a binary PPM file of 8-bit samples."""
        # P6 header: magic, width, height, maximum value, each followed by one white-space byte.
        fields = []
        position = 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        position += 1
        if fields[0] != b"P6" or fields[3] != b"255":
            raise RuntimeError(f"unexpected screenshot format {fields!r}")
        width, height = int(fields[1]), int(fields[2])
        return cls(width, height, data[position:position + width * height * 3])

    def bounds(self, colour):
        """The smallest rectangle (x, y, width, height) holding every pixel of exactly colour (r, g, b), or
        None when there is none."""
        pattern = bytes(colour)
        stride = self.width * 3
        left, right, top, bottom = self.width, -1, None, None
        for y in range(self.height):
            row = self.pixels[y * stride:(y + 1) * stride]
            first = row.find(pattern)
            while first != -1 and first % 3:
                first = row.find(pattern, first + 1)
            if first == -1:
                continue
            last = row.rfind(pattern)
            while last % 3:
                last = row.rfind(pattern, 0, last + 2)
            top = y if top is None else top
            bottom = y
            left, right = min(left, first // 3), max(right, last // 3)
        return None if top is None else (left, top, right - left + 1, bottom - top + 1)

    def save_png(self, path):
        stride = self.width * 3
        raw = b"".join(b"\0" + self.pixels[y * stride:(y + 1) * stride] for y in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) +
                      chunk(b"IEND", b""))

    def _rows(self, rect):
        x, y, width, height = self._clip(rect)
        stride = self.width * 3
        for row in range(y, y + height):
            start = row * stride + x * 3
            yield self.pixels[start:start + width * 3]

    def _clip(self, rect):
        x, y, width, height = rect
        left, top = max(0, x), max(0, y)
        right, bottom = min(self.width, x + width), min(self.height, y + height)
        return left, top, max(0, right - left), max(0, bottom - top)

    def mean(self, rect):
        """Mean (red, green, blue) over the rectangle (x, y, width, height)."""
        totals = [0, 0, 0]
        count = 0
        for row in self._rows(rect):
            for channel in range(3):
                totals[channel] += sum(row[channel::3])
            count += len(row) // 3
        return tuple(t / count for t in totals) if count else (0.0, 0.0, 0.0)

    def luminance(self, rect):
        red, green, blue = self.mean(rect)
        return 0.299 * red + 0.587 * green + 0.114 * blue

    def text_bands(self, rect, margin=10, min_height=1):
        """The vertical centres of the bands of text in a rectangle, such as the rows of a menu. A row of pixels
        belongs to a band when some of its pixels, away from the sides, stand out from that row's own main
        colour: plain rows, frame lines, separators and the flat middle of a highlight do not. Bands thinner
        than min_height rows are left out (a native menu's separator is a line of two colours)."""
        _, y, width, _ = self._clip(rect)
        if width <= 2 * margin:
            return []
        marked = []
        for row in self._rows(rect):
            inner = row[margin * 3:len(row) - margin * 3]
            pixels = [inner[i:i + 3] for i in range(0, len(inner), 3)]
            counts = {}
            for pixel in pixels:
                counts[pixel] = counts.get(pixel, 0) + 1
            main = max(counts, key=counts.get)
            standing_out = sum(1 for pixel in pixels if sum(abs(a - b) for a, b in zip(pixel, main)) > 90)
            marked.append(standing_out > 0)
        # Rows of one line of text, descenders included, are at most a couple of rows apart.
        bands = []
        for index, mark in enumerate(marked):
            if mark:
                if bands and index - bands[-1][1] <= 3:
                    bands[-1][1] = index
                else:
                    bands.append([index, index])
        return [y + (first + last) // 2 for first, last in bands if last - first + 1 >= min_height]

    def changed_share(self, other, rect):
        """Share of the rectangle's pixels whose colour differs between this screenshot and another."""
        changed = 0
        count = 0
        for mine, theirs in zip(self._rows(rect), other._rows(rect)):
            for i in range(0, len(mine), 3):
                if mine[i:i + 3] != theirs[i:i + 3]:
                    changed += 1
            count += len(mine) // 3
        return changed / count if count else 0.0
