#!/usr/bin/env python3
"""Makes the icon font files the font service answers with, from the variable icon font.

  icon_font.py decode SOURCE.woff2 OUT.ttf
      The variable font decoded once: reading a woff2 rebuilds every glyph, a ttf is read lazily.
  icon_font.py build SOURCE OUT.woff2 [--axes TAG=VALUE|TAG=MIN:MAX,...] [--icons NAME,...]
      A font with only the ligatures of --icons (and the glyphs they are made of and draw),
      then pinned or narrowed to --axes; axes not named stay as they are.

Files are written beside OUT and moved in whole. Exit 3: --icons names a ligature the font
does not have (the names on standard error, one a line).
"""
import argparse
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

UNKNOWN_ICONS = 3


def save_atomically(font, out, flavor):
    font.flavor = flavor
    part = f"{out}.{os.getpid()}.part"
    try:
        font.save(part)
        os.replace(part, out)
    finally:
        if os.path.exists(part):
            os.remove(part)


def letters_of(font):
    """The text a glyph of the font's ASCII range stands for; lower case where both cases map to one glyph."""
    letters = {}
    for code, glyph in sorted(font.getBestCmap().items()):
        if code < 128:
            letters[glyph] = chr(code)
    return letters


def ligature_tables(font):
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for table in lookup.SubTable:
            table = table.ExtSubTable if lookup.LookupType == 7 else table
            if type(table).__name__ == "LigatureSubst":
                yield table


def keep_only_icons(font, names):
    """Drops every ligature but those spelling `names`; answers the glyphs they draw and the names the font lacks."""
    letters = letters_of(font)
    found, drawn = set(), set()
    for table in ligature_tables(font):
        for first, ligatures in list(table.ligatures.items()):
            kept = []
            for ligature in ligatures:
                name = "".join(letters.get(glyph, "\0") for glyph in [first, *ligature.Component])
                if name in names:
                    kept.append(ligature)
                    found.add(name)
                    drawn.add(ligature.LigGlyph)
            if kept:
                table.ligatures[first] = kept
            else:
                del table.ligatures[first]
    return drawn, sorted(set(names) - found)


def subset_to_icons(font, names):
    drawn, unknown = keep_only_icons(font, names)
    if unknown:
        print("\n".join(unknown), file=sys.stderr)
        sys.exit(UNKNOWN_ICONS)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    # The letters, digits and underscores the names are spelled with, and what they turn into.
    subsetter.populate(glyphs=sorted(drawn), text="".join(sorted(set("".join(names)))))
    subsetter.subset(font)


def parse_axes(text):
    axes = {}
    for item in filter(None, (text or "").split(",")):
        tag, value = item.split("=")
        low, _, high = value.partition(":")
        axes[tag] = (float(low), float(high)) if high else float(low)
    return axes


def build(args):
    font = TTFont(args.source)
    if args.icons:
        subset_to_icons(font, args.icons.split(","))
    axes = parse_axes(args.axes)
    if axes:
        font = instancer.instantiateVariableFont(font, axes)
    save_atomically(font, args.out, "woff2")


def decode(args):
    save_atomically(TTFont(args.source), args.out, None)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    decoding = commands.add_parser("decode")
    decoding.add_argument("source")
    decoding.add_argument("out")
    decoding.set_defaults(run=decode)
    building = commands.add_parser("build")
    building.add_argument("source")
    building.add_argument("out")
    building.add_argument("--axes")
    building.add_argument("--icons")
    building.set_defaults(run=build)
    args = parser.parse_args()
    args.run(args)


if __name__ == "__main__":
    main()
