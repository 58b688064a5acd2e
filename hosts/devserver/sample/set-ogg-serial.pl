#!/usr/bin/env perl
# Gives every page of an Ogg file the same stream serial number and recomputes each
# page's checksum, so an encoder's random serial does not make each render differ.
#
# Usage: set-ogg-serial.pl FILE SERIAL
use strict; use warnings;
my ($path, $serial) = @ARGV;
die "usage: set-ogg-serial.pl FILE SERIAL\n" unless defined $serial;
open(my $in, '<:raw', $path) or die "cannot read $path: $!\n";
my $data = do { local $/; <$in> }; close $in;
# The Ogg checksum: CRC-32, polynomial 0x04c11db7, not reflected, no initial or final xor.
my @table;
for my $i (0 .. 255) {
    my $r = $i << 24;
    for (1 .. 8) { $r = ($r & 0x80000000) ? (($r << 1) ^ 0x04c11db7) : ($r << 1); $r &= 0xffffffff; }
    push @table, $r;
}
my $at = 0;
while ($at < length $data) {
    die "no Ogg page at byte $at\n" unless substr($data, $at, 4) eq 'OggS';
    my $segments = ord substr($data, $at + 26, 1);
    my $length = 27 + $segments;
    $length += ord substr($data, $at + 27 + $_, 1) for 0 .. $segments - 1;
    substr($data, $at + 14, 4) = pack('V', $serial);
    substr($data, $at + 22, 4) = "\0\0\0\0";
    my $crc = 0;
    $crc = (($crc << 8) & 0xffffffff) ^ $table[(($crc >> 24) ^ ord($_)) & 0xff] for split //, substr($data, $at, $length);
    substr($data, $at + 22, 4) = pack('V', $crc);
    $at += $length;
}
open(my $out, '>:raw', $path) or die "cannot write $path: $!\n";
print $out $data; close $out;
