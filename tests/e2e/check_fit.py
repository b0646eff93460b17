"""Checks a screenshot of the stage after a draw: the winners' text (the built-in gold) is not
at the screen's edges, and no part of it is hidden by the prize picture (a plain colour).

Usage: check_fit.py SHOT PICTURE_COLOUR MODE TOP
MODE "default": where the text passes over the picture it is drawn above it (gold pixels show
inside the picture); "fit": the picture stands beside the text (no gold pixel inside it).
TOP: the winners label's top (the 恭喜 line, above it, is left out).
Prints the text's and the picture's boxes; exits 1 with the reason on a failure."""
import sys

from PIL import Image, ImageChops

EDGE = 4  # pixels at each edge of the screen where no text may stand


def main():
    shot, colour, mode, top = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    image = Image.open(shot).convert("RGB")
    width, height = image.size
    pr, pg, pb = (int(colour[i:i + 2], 16) for i in (1, 3, 5))

    below = image.crop((0, top, width, height))
    r, g, b = below.split()
    gold = mask(r, lambda v: v >= 200, g, lambda v: 150 <= v <= 240, b, lambda v: v <= 90)
    plain = mask(r, lambda v: abs(v - pr) <= 24, g, lambda v: abs(v - pg) <= 24,
                 b, lambda v: abs(v - pb) <= 24)
    picture = shifted(plain.getbbox(), top)
    text = shifted(gold.getbbox(), top)
    if picture is None:
        fail("no prize picture on the stage")
    if text is None:
        fail("no winners on the stage")
    window = (picture[0], picture[1] - top, picture[2] + 1, picture[3] + 1 - top)
    inside = gold.crop(window).histogram()[255]
    print(f"{shot}: text {text}, picture {picture}, text pixels inside the picture {inside}")
    if text[0] < EDGE or text[2] >= width - EDGE or text[3] >= height - EDGE:
        fail(f"text at the screen's edge: {text} on {width}x{height}")
    overlaps = not (text[2] < picture[0] or picture[2] < text[0] or
                    text[3] < picture[1] or picture[3] < text[1])
    if mode == "fit":
        if inside > 0 or overlaps:
            fail(f"the text reaches the picture: {text} against {picture}")
    elif overlaps and inside == 0:
        fail(f"the picture hides the text that passes over it: {text} against {picture}")


def mask(*bands_and_tests):
    """White where every band passes its test."""
    result = None
    for band, test in zip(bands_and_tests[::2], bands_and_tests[1::2]):
        passed = band.point(lambda v: 255 if test(v) else 0)
        result = passed if result is None else ImageChops.multiply(result, passed)
    return result


def shifted(box, top):
    """A box of the cropped picture as inclusive screen coordinates."""
    if box is None:
        return None
    return [box[0], box[1] + top, box[2] - 1, box[3] - 1 + top]


def fail(reason):
    print("FAIL: " + reason, file=sys.stderr)
    sys.exit(1)


if __name__ == "__main__":
    main()
