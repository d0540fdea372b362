#!/usr/bin/perl
# Writes a setup.dat or uinst.dat exactly as told, damage included, for the
# scenarios that feed the program hostile files. Unlike `setupdat` and
# `uinstdat` it checks nothing.
#
# Usage: rawfile.pl OUT [trailer] [end=0] [cut=N] [append=FILE] [seed=N] <LINES
#
# Each input line (UTF-8, stored as CP932) is one entry or record, ended by
# a NUL. Inside a line:
#   {TEXT*N}     TEXT N times (a huge entry without a huge scenario)
#   {random N}   N bytes from a generator with a fixed seed (seed=N, default
#                1), NULs included, so the same bytes come on every run
# Then, in this order: the bytes of FILE (append=), one closing NUL (not with
# end=0), the first N bytes kept (cut=N) or the last N dropped (cut=-N), and
# with `trailer` the CRC-32 of all of it, least significant byte first.
use strict;
use warnings;
use Encode qw(decode encode);

my $out = shift @ARGV or die "usage: rawfile.pl OUT [options] <LINES\n";
my %opt = (end => 1, seed => 1);
for (@ARGV) {
  if ($_ eq 'trailer') { $opt{trailer} = 1 }
  elsif (/^(end|cut|append|seed)=(.*)$/) { $opt{$1} = $2 }
  else { die "rawfile: unknown option $_\n" }
}

# xorshift32: the bytes must not change with the Perl version.
my $state = $opt{seed} || 1;
sub random_bytes {
  my ($n) = @_;
  my $s = '';
  for (1 .. $n) {
    $state ^= ($state << 13) & 0xFFFFFFFF;
    $state ^= $state >> 17;
    $state ^= ($state << 5) & 0xFFFFFFFF;
    $s .= chr($state & 0xFF);
  }
  return $s;
}

sub cp932 { my $text = shift; encode('cp932', $text, Encode::FB_CROAK) }

my $bytes = '';
while (my $line = <STDIN>) {
  chomp $line;
  $line = decode('UTF-8', $line, Encode::FB_CROAK);
  my $entry = '';
  while ($line =~ /\G(.*?)\{(?:random (\d+)|(.*?)\*(\d+))\}/gc) {
    $entry .= cp932($1);
    $entry .= defined $2 ? random_bytes($2) : cp932($3) x $4;
  }
  $entry .= cp932(substr($line, pos($line) // 0));
  $bytes .= "$entry\0";
}
if (defined $opt{append}) {
  open my $in, '<:raw', $opt{append} or die "rawfile: cannot read $opt{append}\n";
  local $/;
  $bytes .= <$in>;
}
$bytes .= "\0" if $opt{end};
if (defined $opt{cut}) {
  $bytes = substr($bytes, 0, $opt{cut});
}
if ($opt{trailer}) {
  # CRC-32 (zlib's), table-driven.
  my @table = map {
    my $c = $_;
    $c = $c & 1 ? 0xEDB88320 ^ ($c >> 1) : $c >> 1 for 1 .. 8;
    $c
  } 0 .. 255;
  my $crc = 0xFFFFFFFF;
  $crc = $table[($crc ^ $_) & 0xFF] ^ ($crc >> 8) for unpack 'C*', $bytes;
  $bytes .= pack 'V', $crc ^ 0xFFFFFFFF;
}
open my $fh, '>:raw', $out or die "rawfile: cannot write $out\n";
print $fh $bytes;
close $fh or die "rawfile: cannot write $out\n";
