#!/usr/bin/env python3
"""Writes the sample protection-point lists of data/app/pdv from the sample municipality table.

Usage: python3 data/pdv-samples.py <program folder with istat16.idd> data/app/pdv
Synthetic lists at real places: each point is the .idd point of a municipality of the provinces of
Messina, Catania and Reggio Calabria, taken every few kilometres of distance from DINNAMMARE; the
foreign points lie on Gozo. Limits are chosen by distance so that the sample stations give every class.
"""
import math
import os
import sys

DINNAMMARE = (15.4617, 38.1583)


def km(lon, lat):
    x = (lon - DINNAMMARE[0]) * 111.32 * math.cos(math.radians((lat + DINNAMMARE[1]) / 2))
    y = (lat - DINNAMMARE[1]) * 110.95
    return math.hypot(x, y)


def towns(idd):
    rows = [l.rstrip("\r\n").split("\t") for l in open(idd, encoding="cp1252")][1:]
    out = []
    for r in rows:
        if r[2] in ("Messina", "Catania", "Reggio Calabria", "Reggio di Calabria"):
            lon, lat = float(r[22]), float(r[23])
            out.append((km(lon, lat), r[8].upper(), r[1], r[2], lon, lat))
    out.sort()
    return out[::9][:30]  # about 30 points from 3 to 110 km


def comma(v, decimals):
    return ("%.*f" % (decimals, v)).replace(".", ",")


def write(path, lines):
    with open(path, "w", encoding="cp1252", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))


def dvbt_limit(d):  # 1 kW on DINNAMMARE: red near, yellow in between, green far
    return 45.0 if d < 25 else 58.5 if d < 55 else 75.0


def mux_line(i, channel, name, province, lon, lat, limit):
    # Columns: 1-3 number, 4-6 channel, 8-47 name and province, 49-54 longitude, 55 blank,
    # 56-61 latitude, 63-69 region, 71-76 limit.
    line = "%03d%3d %-40.40s %-6s %-6s %-7s %-6s" % (i, channel, name + " (" + province + ")", comma(lon, 3),
                                                   comma(lat, 3), "IT", comma(limit, 1))
    assert line[54] == " " and len(line) >= 71, line
    return line


def main(idd, folder):
    pts = towns(idd)
    os.makedirs(os.path.join(folder, "dab"), exist_ok=True)
    header = "NUM\tCH\tNOME\tLON\tLAT\tREG\tLIMITE"
    for mux, channel in ((1, 21), (3, 26), (5, 40)):
        write(os.path.join(folder, "PDVNazionaliMux_%d.txt" % mux),
              [header] + [mux_line(i + 1, channel, p[1], p[3][:2].upper(), p[4], p[5], dvbt_limit(p[0]))
                          for i, p in enumerate(pts)])
    gozo = [("GHARB", 14.2089, 36.0603), ("ZEBBUG GOZO", 14.2425, 36.0722), ("MARSALFORN", 14.2583, 36.0719),
            ("NADUR", 14.2944, 36.0378), ("XAGHRA", 14.2644, 36.0500)]
    write(os.path.join(folder, "PDVEsteri_21.txt"),
          ["CH\tPAESE\tNOME\tLON\tLAT\tALT\tAZIMUT\tPOL\tSITO\tLIMITE"] +
          ["21\tMLT\t%s\t%s\t%s\t100\t%s\t%s\tGOZO\t%s" % (n, comma(lo, 4), comma(la, 4), az, pol, comma(lim, 1))
           for (n, lo, la), az, pol, lim in zip(gozo, ("", "30", "45", "", "60"), ("V", "H", "V", "", "V"),
                                               (40, 75, 60, 70, 75))])
    t2 = ["NUM\tCH\tLON\tLAT\tNOME\tAZIMUT\tPOL\tLIMITE\tFLAG"]
    for i, p in enumerate(pts):
        az = "" if i % 3 else "%d" % (round(math.degrees(math.atan2(DINNAMMARE[0] - p[4], DINNAMMARE[1] - p[5]))) % 360)
        t2.append("%d\t21\t%s\t%s\t%s\t%s\t%s\t%s\t%d" % (i + 1, comma(p[4], 4), comma(p[5], 4), p[1], az,
                                                        "V" if i % 2 else "", comma(dvbt_limit(p[0]), 1), i % 2))
    write(os.path.join(folder, "PDVNazionali_21.txt"), t2)
    write(os.path.join(folder, "PDVEsteri19_21.txt"),
          ["NUM\tCH\tLON\tLAT\tNOME\tAZIMUT\tALT\tPOL\tSITO\tLIMITE"] +
          ["%d\t21\t%s\t%s\t%s\t\t100\tV\tGOZO\t%s" % (i + 1, comma(lo, 4), comma(la, 4), n, comma(30, 1))
           for i, (n, lo, la) in enumerate(gozo)])
    dab = ["NUM\tNOME\tLAT\tLON\tPROV\tREGIONE\tNOTE\tLIMITE"]
    for i, p in enumerate(pts):
        region = "19 SICILIA" if p[2] == "Sicilia" else "18 CALABRIA"
        limit = 40.0 if p[0] < 40 else 70.0  # 500 W, 8 dBd: violated near, respected far
        dab.append("%d\t%s\t%s\t%s\t%s\t%s\tSAMPLE\t%s" % (i + 1, p[1], comma(p[5], 4), comma(p[4], 4), p[3][:2].upper(),
                                                       region, comma(limit, 1)))
    write(os.path.join(folder, "dab", "PDVnazionali_12A.txt"), dab)
    write(os.path.join(folder, "dab", "PDVesteri_12A.txt"),
          ["NUM\tNOME\tLAT\tLON\tPAESE\tREGIONE\tNOTE\tLIMITE"] +
          ["%d\t%s\t%s\t%s\tMLT\t--\tGOZO\t%s" % (i + 1, n, comma(la, 4), comma(lo, 4), comma(35, 1))
           for i, (n, lo, la) in enumerate(gozo)])


if __name__ == "__main__":
    main(os.path.join(sys.argv[1], "istat16.idd"), sys.argv[2])
