#!/usr/bin/perl
# Prints the state of a Wine prefix as sorted lines, so two states can be
# compared line by line: every file and folder of drive C: (a file with its
# size), and every key and value of the registry files, readable (names and
# texts in UTF-8). Read while no wineserver runs, so
# the registry files are whole.
#
# Usage: prefix_state.pl PREFIX
use strict;
use warnings;
use File::Find;

my $prefix = shift or die "usage: prefix_state.pl PREFIX\n";
binmode STDOUT, ':utf8';
my @lines;

# ---- files -------------------------------------------------------------------
my $c = "$prefix/drive_c";
find({ no_chdir => 1, wanted => sub {
  return if $File::Find::name eq $c;
  my $path = substr($File::Find::name, length $c);
  utf8::decode($path);
  $path =~ s{/}{\\}g;
  if (-l $File::Find::name) { push @lines, "link C:$path"; }
  elsif (-d _) { push @lines, "folder C:$path\\"; }
  else { push @lines, "file C:$path (" . (-s _) . " bytes)"; }
}}, $c) if -d $c;

# ---- registry -------------------------------------------------------------------
# Wine writes characters beyond ASCII as \x and four hex digits, those
# beyond the basic plane as two of them (a surrogate pair).
sub text {
  my $s = shift;
  $s =~ s/\\x(d[89ab][0-9a-f]{2})\\x(d[c-f][0-9a-f]{2})/
          chr(0x10000 + ((hex($1) - 0xd800) << 10) + hex($2) - 0xdc00)/gie;
  $s =~ s/\\x((?![dD][89a-fA-F])[0-9a-fA-F]{4})/chr hex $1/ge;
  $s =~ s/\\\\/\\/g;
  $s
}

sub registry {
  my ($file, $root) = @_;
  open my $in, '<', $file or return;
  my $key;
  while (my $line = <$in>) {
    $line =~ s/\r?\n$//;
    while ($line =~ s/\\$//) {
      my $next = <$in> // '';
      $next =~ s/^\s+//; $next =~ s/\r?\n$//;
      $line .= $next;
    }
    if ($line =~ /^\[(.*)\](?: \d+)?$/) {
      $key = "$root\\" . text($1);
      push @lines, "key $key";
    } elsif (defined $key && $line =~ /^("(?:[^"\\]|\\.)*"|@)=(.*)$/) {
      my ($name, $value) = ($1, $2);
      push @lines, "value $key " . text($name) . '=' . text($value);
    }
  }
}
registry("$prefix/system.reg", 'HKLM');
registry("$prefix/user.reg", 'HKCU');

print "$_\n" for sort @lines;
