#!/usr/bin/env python3
"""Writes the seed answers of the service-reply fuzzer: plain SOAP answers
and DIME streams as the service sends them (first byte: operation)."""
import os
import struct
import sys
import zlib

ENVELOPE = ('<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope '
            'xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xmlns:cloud="http://cloud.skelvane.example/zarvoCloud"><SOAP-ENV:Body>{}</SOAP-ENV:Body>'
            '</SOAP-ENV:Envelope>')


def pad(data):
    return data + b"\0" * (-len(data) % 4)


def dime_record(first, last, tnf, type_, data, id_=b"", options=b""):
    flags = 0x08 | (0x04 if first else 0) | (0x02 if last else 0)
    head = struct.pack(">BBHHHI", flags, tnf << 4, len(options), len(id_), len(type_), len(data))
    return head + pad(options) + pad(id_) + pad(type_) + pad(data)


def dime_answer(body, attachment, name, options=None):
    soap = ENVELOPE.format(body).encode()
    if options is None:
        options = struct.pack(">HH", 0, len(name)) + name
    return (dime_record(True, False, 2, b"http://schemas.xmlsoap.org/soap/envelope/", soap) +
            dime_record(False, True, 1, b"application/octet-stream", attachment, b"cid:forecast", options))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    os.makedirs(out, exist_ok=True)
    payload = zlib.compress(b"GRIB" + bytes(range(256)) * 8 + b"7777")
    seeds = {
        "download-dime": b"\0" + dime_answer(
            '<cloud:DataResponse><statusCode>0</statusCode><cloudData href="cid:forecast"/></cloud:DataResponse>',
            payload, b"forecast.grb2"),
        "download-hostile-name": b"\0" + dime_answer(
            '<cloud:DataResponse><statusCode>0</statusCode><cloudData href="cid:forecast"/></cloud:DataResponse>',
            payload, b"../../x"),
        "download-short-options": b"\0" + dime_answer(
            '<cloud:DataResponse><statusCode>0</statusCode><cloudData href="cid:forecast"/></cloud:DataResponse>',
            payload, b"", options=b"\0\0"),
        "download-unterminated-options": b"\0" + dime_answer(
            '<cloud:DataResponse><statusCode>0</statusCode><cloudData href="cid:forecast"/></cloud:DataResponse>',
            payload, b"", options=struct.pack(">HH", 0, 40) + b"forecast.grb2"),
        "download-error": b"\0" + ENVELOPE.format(
            '<cloud:DataResponse><cloud:statusCode>3</cloud:statusCode><statusMessage>no</statusMessage>'
            '</cloud:DataResponse>').encode(),
        "catalogue": b"\1" + ENVELOPE.format(
            '<cloud:k3DataResourceInfoResponse><statusCode>0</statusCode><dataResourceList><item><ID>7</ID>'
            '<attributes>1</attributes><dataList><item>1</item><item>2</item></dataList><timeStep>3</timeStep>'
            '<coverage><item><lat>1</lat><lon>2</lon></item></coverage><description>d</description>'
            '<dacl>3</dacl></item></dataResourceList></cloud:k3DataResourceInfoResponse>').encode(),
        "rapid-dime": b"\2" + dime_answer(
            '<cloud:k3RapidDataResponse><statusCode>0</statusCode><gridWidth>2</gridWidth><gridHeight>1'
            '</gridHeight><gridBytes>4</gridBytes><gridResolution>900</gridResolution><gridResolutionUnit>2'
            '</gridResolutionUnit><cloudData href="cid:forecast"/></cloud:k3RapidDataResponse>',
            bytes(8), b""),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
